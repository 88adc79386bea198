#pragma once
// The one entry for converting pixels between two layouts and profiles, and the factory that picks
// the processor class for a transform.
#include "cmm/cManagerCMM_XForm.h"
#include "cmm/cProcessing.h"
#include "storage/image/PixelFormat.h"

namespace Qorva::DataStorage {

// A processor converting src pixels meant in srcProfile into dst pixels meant in dstProfile; a null
// profile stands for the working profile of its layout's colour model. Null when no colour
// conversion is needed (same profile object and model) or none is possible.
CMM::cProcessing::ptr_t getCMMProcessing(const PixelFormat& src, CMM::cProfile::ptr_t srcProfile, const PixelFormat& dst,
    CMM::cProfile::ptr_t dstProfile, sXFormSettings settings);

// The per-format member for canonical codes of one group, otherwise the generic processor; null,
// with a message, for an invalid transform or a code with bit 12 or 13.
CMM::cProcessing::ptr_t createCMMProcessing(const CMM::cXForm::ptr_t& transform);

} // namespace Qorva::DataStorage
