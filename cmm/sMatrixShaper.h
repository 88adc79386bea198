#pragma once
// Matrix-shaper stage: up to two sets of three tone tables and one 16.16 matrix, device to XYZ,
// XYZ to device, or device to device when two matrix-shaper profiles are joined.
#include "cmm/ColorMath.h"
#include "cmm/sCurve.h"

#include <cstdint>
#include <vector>

namespace Qorva::CMM {

struct sShaperCurves {
    int32_t entries = 0;
    int32_t domain = 0;
    std::vector<uint16_t> tables[3];
    sCurveParams params() const { return { entries, domain }; }
};

class sMatrixShaper {
public:
    enum Flags : uint32_t {
        ShaperMatrix = 0x01,
        ShaperCurves1 = 0x02,
        ShaperCurves2 = 0x04,
        ShaperInput = 0x08,
        ShaperOutput = 0x10,
    };
    using Routine = void (*)(const sMatrixShaper&, const uint16_t* in, uint16_t* out);

    uint32_t flags = 0;
    int32_t matrix[3][3] = { { 0x10000, 0, 0 }, { 0, 0x10000, 0 }, { 0, 0, 0x10000 } };
    sShaperCurves curves1;
    sShaperCurves curves2;
    Routine evaluate = nullptr;

    sMatrixShaper() = default;
    sMatrixShaper(const sMatrix3& m, const sCurve* curves, uint32_t direction);
    sMatrixShaper(const sMatrix3& m, const sCurve* curves1, const sCurve* curves2, uint32_t direction);
    sMatrixShaper(const sMatrixShaper&) = default;
    sMatrixShaper& operator=(const sMatrixShaper& other);
    void swap(sMatrixShaper& other);

    void chooseEvaluator();
    void Evaluate(const uint16_t* in, uint16_t* out) const { evaluate(*this, in, out); }
};

} // namespace Qorva::CMM
