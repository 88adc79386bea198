#include "filter/FilterPasses.h"
#include "filter/HushwrightFilter.h"
#include "filter/SharpenFunctors.h"
#include "storage/functors/DataProcessing3.h"
#include "storage/ops/GaussianBlur.h"

namespace Qorva {

using namespace DataStorage;
using namespace HushwrightFilterDetail;
using Plane = PixelPlane;

namespace {

struct SharpWeights
{
    double blur1 = 0, edges = 0, blur2 = 0, sharp = 0;
};

// Edge restoration (blur of A into B with sigma Edges / 20 over work, then B = high-pass overlay of
// A and B) and sharpening (blur of A into B with sigma Radius / 10 over rect, then B = unsharp mask of
// A and B); A and B are float planes of the working area's size and both rectangles are in their
// coordinates. The result is in B.
// One pass: blur A into B with sigma over blurArea, then B = functor(A, B) over applyArea, channel by
// channel; false when cancelled.
template <class Make>
bool blurAndApply(Plane& A, Plane& B, const std::vector<int>& ids, unsigned mask, float sigmaValue,
                  const Rect& blurArea, const Rect& applyArea, double blurWeight, double applyWeight, Make&& make,
                  bool parallel, ProgressData* progress)
{
    const float sigma[2] = {sigmaValue, sigmaValue};
    if (progress)
        progress->setStageWeight(blurWeight);
    gaussianBlur<float>(A, B, sigma, blurArea, mask, B.bounds(), progress, true, true);
    if (isCancelled(progress))
        return false;
    if (progress)
        progress->setStageWeight(ids.empty() ? 0.0 : applyWeight / double(ids.size()));
    applyPerChannel(make, ids, B, A, B, applyArea, parallel, progress);
    return !isCancelled(progress);
}

// Edge restoration (blur of A into B with sigma Edges / 20 over work, then B = high-pass overlay of
// A and B) and sharpening (blur of A into B with sigma Radius / 10 over rect, then B = unsharp mask of
// A and B); A and B are float planes of the working area's size and both rectangles are in their
// coordinates. The result is in B.
bool edgesAndSharpen(Plane& A, Plane& B, const std::vector<int>& ids, unsigned mask, const Rect& work,
                     const Rect& rect, const s_denoiseSharp& sharp, const SharpWeights& w, bool parallel,
                     ProgressData* progress)
{
    if (sharp.Edges > 0) {
        if (!blurAndApply(A, B, ids, mask, float(sharp.Edges) / 20.0f, work, work, w.blur1, w.edges,
                          [] { return DataProcessingPtr(new HighPass_DP(50)); }, parallel, progress))
            return false;
        if (sharp.Sharpness > 0)
            A.swap(B);
    }
    if (sharp.Sharpness > 0) {
        const std::int32_t amount = sharp.Sharpness;
        if (!blurAndApply(A, B, ids, mask, float(sharp.Radius) / 10.0f, rect, rect, w.blur2, w.sharp,
                          [amount] { return DataProcessingPtr(new UnsharpMask_DP(amount)); }, parallel, progress))
            return false;
    }
    return true;
}

// The mixed plane: a copy of the denoised plane (of the source for fade 0) with, for fade 1..99,
// every channel over area = source + (denoised - source) x fade / 100.
bool mixPlanes(int fade, const Rect& area, const Plane& lcc, const Plane& denoised, Plane& mixed, double weight,
               ProgressData* progress)
{
    mixed = fade != 0 ? denoised : lcc;
    if (fade < 1 || fade > 99)
        return true;
    const std::vector<int> ids = channelIds(mixed, HushwrightFilter::FilterChannels);
    if (progress && !ids.empty())
        progress->setStageWeight(weight / double(ids.size()));
    const float opacity = float(fade) / 100.0f;
    applyPerChannel(
        [opacity] {
            DataProcessingPtr fn = createIpol(ElementFloat, ElementFloat, ElementFloat);
            if (fn)
                fn->setOpacity(opacity);
            return fn;
        },
        ids, mixed, lcc, denoised, area, true, progress);
    return !isCancelled(progress);
}

PointT<int> placement(const Plane& dst, const Plane& full, const Rect& rect)
{
    return dst.size() == full.size() ? PointT<int>{rect.x1, rect.y1} : PointT<int>{0, 0};
}

} // namespace

bool HushwrightFilter::MixAndSharp(int fade, const s_denoiseSharp& sharpIn, const Rect& rect, const Plane& lcc,
                                   const Plane& denoised, Plane& dst, Progress* progress)
{
    ProgressStage stage(progress);
    fade = std::clamp(fade, 0, 100);
    const s_denoiseSharp sharp = clampedSharp(sharpIn);
    Plane mixed;
    if (!sharp.active()) {
        if (!mixPlanes(fade, rect, lcc, denoised, mixed, 1.0, progress))
            return false;
        return convertFromLcc(rect, mixed, dst, nullptr);
    }

    SharpWeights w;
    double mixW = fade >= 1 && fade <= 99 ? 1.0 : 0.0;
    if (sharp.Edges > 0) {
        w.blur1 = 7;
        w.edges = 3;
    }
    if (sharp.Sharpness > 0) {
        w.blur2 = 7;
        w.sharp = 3;
    }
    const double sum = mixW + w.blur1 + w.edges + w.blur2 + w.sharp;
    mixW /= sum;
    w = {w.blur1 / sum, w.edges / sum, w.blur2 / sum, w.sharp / sum};

    const float se = float(sharp.Edges) / 20.0f;
    const float ss = float(sharp.Radius) / 10.0f;
    const Rect work = grownArea(rect, (ss + se) * 3.0f, denoised.bounds());
    const unsigned mask = dst.channelMask(FilterChannels);
    Plane A(mask, ElementFloat, QSize(work.width(), work.height()), dst.profile);
    Plane B(mask, ElementFloat, QSize(work.width(), work.height()), dst.profile);
    if (!mixPlanes(fade, work, lcc, denoised, mixed, mixW, progress))
        return false;
    if (!convertFromLcc(work, mixed, A, nullptr))
        return false;
    if (isCancelled(progress))
        return false;
    const Rect inA = rect.translated(-work.x1, -work.y1);
    const std::vector<int> ids = channelIds(A, FilterChannels);
    if (!edgesAndSharpen(A, B, ids, mask, A.bounds(), inA, sharp, w, true, progress))
        return false;
    dst.copyRect(B, mask, inA, placement(dst, denoised, rect));
    return true;
}

bool HushwrightFilter::OnlySharp(const s_denoiseSharp& sharpIn, const Rect& rect, const Plane& src, Plane& dst,
                                 Progress* progress)
{
    ProgressStage stage(progress);
    const s_denoiseSharp sharp = clampedSharp(sharpIn);
    if (!sharp.active()) {
        if (&src != &dst)
            dst.copyRect(src, dst.channelMask(AllChannelsMask), rect, placement(dst, src, rect));
        return true;
    }
    ProgressWeights pw;
    pw.set(QStringLiteral("blur1"), sharp.Edges >= 1 ? 7 : 0);
    pw.set(QStringLiteral("edges"), sharp.Edges >= 1 ? 3 : 0);
    pw.set(QStringLiteral("blur2"), sharp.Sharpness >= 1 ? 7 : 0);
    pw.set(QStringLiteral("sharp"), sharp.Sharpness >= 1 ? 3 : 0);
    const SharpWeights w{pw.fraction(QStringLiteral("blur1")), pw.fraction(QStringLiteral("edges")),
                         pw.fraction(QStringLiteral("blur2")), pw.fraction(QStringLiteral("sharp"))};

    // The working area lies in the source; a destination of the rectangle's size has no room for it.
    const float se = float(sharp.Edges) / 20.0f;
    const float ss = float(sharp.Radius) / 10.0f;
    const Rect work = grownArea(rect, (ss + se) * 3.0f, src.bounds());
    const unsigned mask = dst.channelMask(0x1FFEu);
    Plane A(mask, ElementFloat, QSize(work.width(), work.height()), dst.profile);
    Plane B(mask, ElementFloat, QSize(work.width(), work.height()), dst.profile);
    A.convertRect(src, work, {0, 0});
    const Rect inA = rect.translated(-work.x1, -work.y1);
    const std::vector<int> ids = channelIds(A, 0x1FFEu);
    if (!edgesAndSharpen(A, B, ids, mask, A.bounds(), inA, sharp, w, false, progress))
        return false;
    dst.copyRect(B, mask, inA, placement(dst, src, rect));
    return true;
}

} // namespace Qorva
