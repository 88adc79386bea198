#pragma once
// The built-in CMYK output profile, made by this engine from a small printing model instead of being
// copied from another product. See CmykInkModel.cpp for the model and its figures.
#include "cmm/ColorMath.h"
#include "cmm/cProfile.h"

namespace Qorva::CMM {

// Lab (D50, relative to the paper) of an ink combination, each ink 0 (none) to 1 (solid).
sCIELab inkModelLab(double c, double m, double y, double k);

// A version 2.1 output profile (class 'prtr', space 'CMYK', connection space 'Lab '): 'desc', 'cprt',
// 'wtpt', 'A2B0'..'A2B2' (lut16, 9 grid points) and 'B2A0'..'B2A2' (lut16, 17 grid points),
// the same tables for the three intents. The resource ":/profile/cmyk.icc" holds what this builds;
// cmm/tools/MakeCmykProfile writes it.
cProfile::ptr_t buildInkModelCMYKProfile();

} // namespace Qorva::CMM
