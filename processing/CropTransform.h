#pragma once
// Application of a crop frame (centre, size, rotation, optional fixed output size) to the image as
// loaded, and the test whether a frame touches the image at all.
#include "storage/image/DataPyramid.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <cstdint>
#include <vector>

namespace Qorva {

// The crop frame; centre and size are fractions of the image size, the angle is in degrees.
struct sCropParams
{
    double centerX = 0.5;
    double centerY = 0.5;
    double angle = 0.0;
    double width = 1.0;
    double height = 1.0;
    bool isFixSize = false;
    std::int32_t newWidth = 0;
    std::int32_t newHeight = 0;
    double resolution = 0.0;
};

// What a crop applies to: every crop is computed from image, the result rebuilds the pyramids and
// is assigned to the planes (neither list is owned).
struct sCropTarget
{
    DataStorage::PixelPlane image;
    std::vector<DataStorage::DataPyramid*> pyramids;
    std::vector<DataStorage::PixelPlane*> planes;
    sCropParams applied;
};

// The largest output side a crop produces; larger frames are refused.
constexpr int MaxCropSide = 300000;

// Builds the cropped image and hands it to the target; the default frame restores the image. False,
// with nothing changed, for a frame that misses the image, an output size beyond MaxCropSide, an
// element type the warp lacks, or a cancel through progress.
bool applyCropTransform(sCropTarget& target, const sCropParams& crop, DataStorage::ProgressData* progress);

// True when the frame overlaps the image.
bool cropAreaOverlapsImage(const DataStorage::PixelPlane& image, const sCropParams& crop);

} // namespace Qorva
