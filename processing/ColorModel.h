#pragma once
// The colour model of a plane, judged by the colour channels it holds.
#include "storage/image/PixelPlane.h"

namespace Qorva::DataStorage {

// 1 gray, 2 RGB, 3 CMYK, 4 Lab, 5 indexed; 0 for any other set of colour channels. Alpha, masks and
// extra channels play no part.
inline int colorModelOfPlane(const PixelPlane& plane)
{
    return ColorModelOfChannels(plane.channelMask(AllChannelsMask));
}

} // namespace Qorva::DataStorage
