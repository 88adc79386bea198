#pragma once

#include "filter/FltOption.h"
#include "filter/HushwrightCache.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"
#include "storage/core/Rect.h"

#include <cstdint>

namespace Qorva {

// The classic denoise filter. Every stage returns false when it fails or when the progress object
// (which may be null) has been cancelled.
class HushwrightFilter
{
public:
    using Rect = Qorva::Detail::RectT<int>;
    using Plane = Qorva::DataStorage::PixelPlane;
    using Progress = Qorva::DataStorage::ProgressData;

    // The whole filter over rect of src into dst (of src's size, or of rect's size placed at (0, 0)).
    static bool FilterCore(HushwrightCache& cache, const FltOption& opt, const Rect& rect, const Plane& src,
                           Plane& dst, Progress* progress);

    // Luminance-chroma form: float channels 18.. (luminance first) in 0..1.
    static bool convertToLcc(const Rect& rect, const Plane& color, Plane& lcc, Progress* progress);
    static bool convertFromLcc(const Rect& rect, const Plane& lcc, Plane& dst, Progress* progress);

    static bool makeMedian_v10(const Rect& rect, const Plane& lcc, int r1, Plane& median1, int r2, Plane& median2,
                               Progress* progress);
    static bool makeMedian_v7(const Rect& rect, const Plane& lcc, Plane& median1, Plane& median2,
                              Progress* progress);

    static bool makeDenoise_v10(HushwrightCache& cache, const s_denoiseFilter& params, const Rect& rect,
                                const Plane& lcc, Plane& out, Progress* progress);
    static bool makeDenoise_v7(HushwrightCache& cache, const s_denoiseFilter& params, const Rect& rect,
                               const Plane& lcc, Plane& out, Progress* progress);

    static bool MixAndSharp(int fade, const s_denoiseSharp& sharp, const Rect& rect, const Plane& lcc,
                            const Plane& denoised, Plane& dst, Progress* progress);
    static bool OnlySharp(const s_denoiseSharp& sharp, const Rect& rect, const Plane& src, Plane& dst,
                          Progress* progress);

    static bool RestoreHalftone(float radius, const Rect& rect, const Plane& src, Plane& dst, Progress* progress);

    static bool autoNoiseLevels(const Rect& sample, const Plane& image, std::int32_t* histograms,
                                s_denoiseFilter& out, Progress* progress);
    static Rect centredSampleRect(int width, int height, int side);

    // Channels the median, denoise and mixing stages work on: ids 1-12 and 18-30.
    static constexpr unsigned FilterChannels = 0x7FFC1FFEu;
    static constexpr bool isLuminanceChannel(int id) { return id == 1 || id == 9 || id == 18; }
};

} // namespace Qorva
