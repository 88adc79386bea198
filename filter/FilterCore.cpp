#include "filter/FilterPasses.h"
#include "filter/FilterLog.h"
#include "filter/HushwrightFilter.h"
#include "storage/core/MemoryRelease.h"

#include <QDebug>

#include <chrono>

namespace Qorva {

using namespace DataStorage;
using namespace HushwrightFilterDetail;
using Plane = PixelPlane;

namespace {

Rect grownBy(const Rect& r, int g, const Rect& bounds)
{
    Rect out{r.x1 - g, r.y1 - g, r.x2 + g, r.y2 + g};
    return out.isEmpty() ? out : out.intersect(bounds);
}

bool sameLayout(const Plane& a, const Plane& b)
{
    return a.size() == b.size() && a.pixelFormat(AllChannelsMask) == b.pixelFormat(AllChannelsMask);
}

void setWeight(ProgressData* progress, double w)
{
    if (progress)
        progress->setStageWeight(w);
}

long long msBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

} // namespace

bool HushwrightFilter::FilterCore(HushwrightCache& cache, const FltOption& optIn, const Rect& rectIn, const Plane& src,
                                  Plane& dst, Progress* progress)
{
    ProgressStage stage(progress);
    // However the run ends, the memory its worker threads freed goes back to the system.
    struct GiveBackAtEnd
    {
        ~GiveBackAtEnd() { giveBackFreeMemory(); }
    } giveBack;
    const FltOption opt = clampedOption(optIn);
    const s_denoiseFilter& f = opt.denoise;
    const bool v7 = opt.oldAlgorithm;
    const int r1 = v7 ? 1 : (120 - f.Microdetail) / 40;
    const int r2 = v7 ? 2 : r1 + 1;
    const Rect bounds = src.bounds();
    // A rectangle reaching outside the image is filtered where it lies inside.
    Rect rect = rectIn;
    rect.intersect(bounds);
    if (rect.isEmpty())
        return true;

    const bool lccOk = cache.rect == rect && cache.lccHalftone == f.Halftone && cache.lccBlurRadius == f.BlurRadius
                    && cache.lcc.width > 0 && cache.lcc.size() == src.size();
    const bool medianOk = lccOk && cache.medianOld == v7 && cache.medianR1 == r1 && cache.medianR2 == r2
                       && cache.median1.size() == src.size() && cache.median2.size() == src.size();
    const bool denoisedOk = medianOk && cache.denoisedParams == f && cache.denoised.size() == src.size();

    double wLcc = lccOk ? 0.0 : (f.Halftone ? 1.0 : 0.1);
    double wMedian = medianOk ? 0.0 : 3.0;
    double wDenoise = denoisedOk ? 0.0 : (v7 ? 6.0 : 12.0);
    double wSharp = opt.sharp.active() ? 1.0 : 0.1;
    const double sum = wLcc + wMedian + wDenoise + wSharp;
    wLcc /= sum;
    wMedian /= sum;
    wDenoise /= sum;
    wSharp /= sum;

    Rect mixArea = rect, denoiseArea = rect, lccArea = rect;
    if (!(rect == bounds)) {
        const int e = roundHalfAway((float(opt.sharp.Edges) / 20.0f + float(opt.sharp.Radius) / 10.0f) * 3.0f);
        mixArea = grownBy(rect, e, bounds);
        denoiseArea = grownBy(mixArea, v7 ? 10 : f.PatchRadius + f.Quality, bounds);
        lccArea = grownBy(denoiseArea, r2, bounds);
    }

    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    if (!lccOk) {
        Plane work(src);
        cache.rect = Rect{};
        if (f.Halftone) {
            setWeight(progress, 0.8 * wLcc);
            if (!RestoreHalftone(float(f.BlurRadius) / 10.0f, lccArea, src, work, progress) || isCancelled(progress))
                return false;
            setWeight(progress, 0.2 * wLcc);
        } else {
            setWeight(progress, wLcc);
        }
        if (!convertToLcc(lccArea, work, cache.lcc, progress) || isCancelled(progress))
            return false;
        cache.rect = rect;
        cache.lccHalftone = f.Halftone;
        cache.lccBlurRadius = f.BlurRadius;
    }

    const auto t1 = Clock::now();
    if (!medianOk) {
        qCWarning(logCategoryFilter, "exec makeMedian_v%s()\n", v7 ? "7" : "10");
        if (!sameLayout(cache.median1, cache.lcc) || !sameLayout(cache.median2, cache.lcc)) {
            Plane m1(cache.lcc.pixelFormat(AllChannelsMask), cache.lcc.size(), {});
            Plane m2(cache.lcc.pixelFormat(AllChannelsMask), cache.lcc.size(), {});
            cache.median1.swap(m1);
            cache.median2.swap(m2);
        }
        cache.medianR1 = cache.medianR2 = -1;
        setWeight(progress, wMedian);
        const bool ok = v7 ? makeMedian_v7(denoiseArea, cache.lcc, cache.median1, cache.median2, progress)
                           : makeMedian_v10(denoiseArea, cache.lcc, r1, cache.median1, r2, cache.median2, progress);
        if (!ok || isCancelled(progress))
            return false;
        cache.medianOld = v7;
        cache.medianR1 = r1;
        cache.medianR2 = r2;
    }

    const auto t2 = Clock::now();
    if (!denoisedOk) {
        if (!sameLayout(cache.denoised, cache.lcc)) {
            Plane d(cache.lcc.pixelFormat(AllChannelsMask), cache.lcc.size(), {});
            cache.denoised.swap(d);
        }
        cache.denoisedParams = s_denoiseFilter::zero();
        setWeight(progress, wDenoise);
        const bool ok = v7 ? makeDenoise_v7(cache, f, mixArea, cache.lcc, cache.denoised, progress)
                           : makeDenoise_v10(cache, f, mixArea, cache.lcc, cache.denoised, progress);
        if (!ok || isCancelled(progress))
            return false;
        cache.denoisedParams = f;
    }

    const auto t3 = Clock::now();
    setWeight(progress, wSharp);
    if (!MixAndSharp(opt.fade, opt.sharp, rect, cache.lcc, cache.denoised, dst, progress) || isCancelled(progress))
        return false;
    const auto t4 = Clock::now();
    qCCritical(logCategoryFilter).noquote() << "Old:" << (v7 ? "true" : "false") << "Lcc:" << msBetween(t0, t1) << "ms;"
                          << "Median:" << msBetween(t1, t2) << "ms;" << "Denoise:" << msBetween(t2, t3) << "ms;"
                          << "Sharp:" << msBetween(t3, t4) << "ms;" << "Total:" << msBetween(t0, t4) << "ms;";

    constexpr int alpha = ChannelAlpha;
    if (&src != &dst && src.hasChannel(alpha) && dst.hasChannel(alpha)) {
        const PointT<int> at = dst.size() == src.size() ? PointT<int>{rect.x1, rect.y1} : PointT<int>{0, 0};
        dst.copyRect(src, 1u << alpha, rect, at);
    }
    return true;
}

} // namespace Qorva
