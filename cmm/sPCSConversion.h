#pragma once
// The step between two connection spaces (XYZ or Lab), with absolute-colorimetric white scaling or
// black point compensation worked out once in floating point and applied in 16.16 fixed point.
#include "cmm/ColorMath.h"

#include <cstdint>

namespace Qorva::CMM {

class sPCSConversion {
public:
    using Routine = void (*)(const sPCSConversion&, const uint16_t* in, uint16_t* out);

    Routine evaluate = nullptr;
    int32_t matrix[3][3] = { { 0x10000, 0, 0 }, { 0, 0x10000, 0 }, { 0, 0, 0x10000 } };
    int32_t offset[3] = {};

    // Side of the conversion as the profile gives it.
    struct Side {
        int32_t phase = 0; // 0 XYZ, 1 Lab
        sCIEXYZ blackPoint;
        sCIEXYZ whitePoint;
        sCIEXYZ illuminant;
        sMatrix3 adaptation = sMatrix3::identity();
    };

    static sPCSConversion Build(bool absolute, const Side& in, const Side& out, bool blackPointCompensation,
        float adaptationState);
    void swap(sPCSConversion& other);
    void Evaluate(const uint16_t* in, uint16_t* out) const { evaluate(*this, in, out); }
};

} // namespace Qorva::CMM
