#include "filter/FilterPasses.h"
#include "filter/HushwrightFilter.h"

#include "storage/core/ElementTraits.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Qorva {

using namespace DataStorage;
using namespace HushwrightFilterDetail;
using Plane = PixelPlane;

namespace {

int roundedValue(float v) { return roundHalfAway(v); }

// One pass of the edge-preserving 13 x 13 smoothing along one axis: out = sum s d in / sum s d over
// the 13 neighbours n (clipped to the line), s = 7 - |n - i|, d = T[c] - |I(n) - I(i)|, terms with d > 0.
// range reads the range values I, avg the averaged values; both step by stride between neighbours.
float smoothAlong(const float* range, const float* avg, int i, int len, std::ptrdiff_t stride, float T)
{
    const float centre = range[0];
    float num = 0.0f, den = 0.0f;
    for (int n = std::max(0, i - 6); n <= std::min(len - 1, i + 6); ++n) {
        const std::ptrdiff_t o = std::ptrdiff_t(n - i) * stride;
        const float d = T - std::fabs(range[o] - centre);
        if (d <= 0.0f)
            continue;
        const float sd = float(7 - std::abs(n - i)) * d;
        num += sd * avg[o];
        den += sd;
    }
    return num / den;
}

} // namespace

HushwrightFilter::Rect HushwrightFilter::centredSampleRect(int width, int height, int side)
{
    const int x1 = (width - side) / 2;
    const int y1 = (height - side) / 2;
    Rect r{x1, y1, x1 + side, y1 + side};
    return r.intersect(Rect{0, 0, width, height});
}

bool HushwrightFilter::autoNoiseLevels(const Rect& sampleIn, const Plane& image, std::int32_t* histograms,
                                       s_denoiseFilter& out, Progress* progress)
{
    ProgressStage stage(progress);
    out = s_denoiseFilter{};
    out.LumNoise = out.LumSmooth = out.ColorNoise = out.ColorSmooth = 0;
    std::int32_t local[512];
    std::int32_t* hist = histograms ? histograms : local;
    std::memset(hist, 0, sizeof(local));

    Rect sample = sampleIn;
    sample.intersect(image.bounds());
    if (sample.isEmpty())
        return true;
    Plane copy;
    const Plane* samplePlane = &image;
    if (!(sample == image.bounds())) {
        copy = Plane(image.pixelFormat(AllChannelsMask), QSize(sample.width(), sample.height()), image.profile);
        copy.copyRect(image, AllChannelsMask, sample, {0, 0});
        samplePlane = &copy;
    }
    if (progress)
        progress->setStageWeight(0.1);
    Plane lcc;
    if (!convertToLcc(samplePlane->bounds(), *samplePlane, lcc, progress) || isCancelled(progress))
        return false;

    const std::vector<int> ids = channelIds(lcc, 0x7FFC0000u);
    const int P = int(ids.size());
    const int w = sample.width(), h = sample.height();
    const std::size_t N = std::size_t(w) * std::size_t(h);
    if (progress) {
        progress->setStageWeight(0.9);
        progress->setSteps(2 * h);
    }
    std::vector<float> I(N * P), F(N * P);
    lcc.getData(lcc.bounds(), I.data(), unsigned(w * P * sizeof(float)), PixelFormat(ids, ElementFloat));
    const float thresholds[4] = {0.14f, 0.28f, 0.28f, 0.28f};

    auto stepped = [progress] {
        if (!progress)
            return true;
        if (progress->isCancelled())
            return false;
        progress->step();
        return true;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < P; ++c) {
                const std::size_t i = (std::size_t(y) * w + x) * P + c;
                F[i] = smoothAlong(&I[i], &I[i], x, w, P, thresholds[c]);
            }
        if (!stepped())
            return false;
    }
    float SL = 0.0f, SC = 0.0f;
    std::int32_t* histL = hist;
    std::int32_t* histC = hist + 256;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < P; ++c) {
                const std::size_t i = (std::size_t(y) * w + x) * P + c;
                const float e = smoothAlong(&I[i], &F[i], y, h, std::ptrdiff_t(w) * P, thresholds[c]) - I[i];
                const int bin = std::clamp(roundedValue(std::fabs(e) * 255.0f), 0, 255);
                if (c == 0) {
                    SL += e * e;
                    ++histL[bin];
                } else {
                    SC += e * e;
                    ++histC[bin];
                }
            }
        if (!stepped())
            return false;
    }

    auto anyAboveZero = [](const std::int32_t* hgram) {
        for (int b = 1; b < 256; ++b)
            if (hgram[b] != 0)
                return true;
        return false;
    };
    if (anyAboveZero(histL)) {
        const float mL = SL * 6502500.0f / float(N);
        out.LumNoise = roundedValue((mL * 0.006f + 8.0f) * 0.1f / 5.0f * 100.0f);
        out.LumSmooth = roundedValue((mL * 0.009f + 4.0f) * 0.1f / 10.0f * 100.0f);
    }
    if (P > 1 && anyAboveZero(histC)) {
        const float mC = SC * 6502500.0f / (float(P - 1) * float(N));
        out.ColorNoise = roundedValue((mC * 0.008f + 25.0f) * 0.1f / 20.0f * 100.0f);
        out.ColorSmooth = roundedValue((mC * 0.01f + 30.0f) * 0.2f / 40.0f * 100.0f);
    }
    return true;
}

} // namespace Qorva
