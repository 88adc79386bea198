#pragma once
// The lookup-table pipeline: every stage an ICC lookup-table tag can carry, in fixed slots,
// evaluated in a fixed order on 16-bit values through one routine chosen whenever a stage changes.
#include "cmm/ColorMath.h"
#include "cmm/sCurve.h"

#include <cstdint>
#include <vector>

namespace Qorva::CMM {

class cProfile;
class cProcessing;

struct sInterpParams {
    int32_t gridPoints = 0;
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t domain = 0;
    int32_t strides[8] = {};
    bool tetrahedral = false;

    sInterpParams() = default;
    sInterpParams(int32_t n, int32_t inputs, int32_t outputs, bool tetrahedral);
    void swap(sInterpParams& other);
    int32_t NodeIndex(const uint16_t at[4], int32_t count) const;
};

using InterpRoutine = void (*)(const sInterpParams&, const uint16_t* in, uint16_t* out, const uint16_t* grid);

void interp1Input(const sInterpParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void interpTrilinear(const sInterpParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void interpTetrahedral(const sInterpParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
// The grid cells and fractions of the 256 8-bit values (v x 257) on each axis of a 3-input table,
// worked out once, so that 8-bit pixels skip decomposing every value again.
struct sAxes8 {
    int32_t k0[3][256];
    int32_t k1[3][256];
    uint32_t r[3][256];
    explicit sAxes8(const sInterpParams& p);
};
// interpTetrahedral of count pixels of three 8-bit values (v x 257, at offsets in each pixel of step
// bytes) with three outputs each, through their axes.
void interpTetrahedral8(const sInterpParams& p, const sAxes8& axes, const uint8_t* src, const int offsets[3], int step,
    uint16_t* out, int count, const uint16_t* grid);
// Interpolation for 1 and 3..8 inputs; null for counts the engine cannot interpolate.
InterpRoutine selectInterpolation(const sInterpParams& p);
// Out-of-gamut measure of one node from the two round-trip colour differences and the threshold.
uint16_t gamutValue(float dE1, float dE2, float threshold);
inline bool canInterpolate(int32_t inputs) { return inputs == 1 || (inputs >= 3 && inputs <= 8); }

struct sCurveSet {
    int32_t entries = 0;
    int32_t domain = 0;
    sCurve curves[16];
    sCurveParams params() const { return { entries, domain }; }
};

using Fixed3x3 = int32_t[3][3];

// 16.16 helpers shared by the matrix stages.
void toFixed16(const float in[3], int32_t out[3]);
bool isIdentityFixed(const int32_t m[9], float tolerance);
bool isIdentityFloat(const float m[9], float tolerance);

class cLUT {
public:
    enum Flags : int32_t {
        HasMatrix = 0x0001,
        HasInputCurves = 0x0002,
        HasCLUT = 0x0004,
        HasOutputCurves = 0x0008,
        HasMatrix3 = 0x0400,
        HasCurves3 = 0x0800,
        HasMatrix4 = 0x1000,
        HasCurves4 = 0x2000,
        OutputV4ToV2 = 0x4000,
        InputV2ToV4 = 0x8000,
        SamplerInspect = 0x40000000,
    };
    using Evaluator = void (*)(const cLUT&, const uint16_t* in, uint16_t* out);
    // Grid sampler: node inputs, node outputs, user data; 0 stops the walk.
    using Sampler = int (*)(const uint16_t* in, uint16_t* out, void* userData);

    int32_t flags = 0;
    bool fixGrayAxes = false;
    int32_t matrix[3][3] = { { 0x10000, 0, 0 }, { 0, 0x10000, 0 }, { 0, 0, 0x10000 } };
    int32_t inputs = 0;
    sCurveSet inputCurves;
    sInterpParams interp;
    std::vector<uint16_t> table;
    InterpRoutine interpolate = nullptr;
    int32_t outputs = 0;
    sCurveSet outputCurves;
    int32_t matrix3[3][3] = { { 0x10000, 0, 0 }, { 0, 0x10000, 0 }, { 0, 0, 0x10000 } };
    int32_t offset3[3] = {};
    sCurveSet curves3;
    int32_t matrix4[3][3] = { { 0x10000, 0, 0 }, { 0, 0x10000, 0 }, { 0, 0, 0x10000 } };
    int32_t offset4[3] = {};
    sCurveSet curves4;
    uint32_t tagType = iccSig("mft2");
    int32_t precision = 2;
    Evaluator evaluator = nullptr;

    cLUT() = default;
    cLUT(int32_t gridPoints, int32_t inputs, int32_t outputs, bool tetrahedral);
    cLUT(const cLUT&) = default;
    cLUT& operator=(const cLUT&) = default;
    void Swap(cLUT& other);

    void SetGrid(int32_t gridPoints, int32_t inputs, int32_t outputs, bool tetrahedral);
    void SetCurves(int32_t kind, const sCurve* curves);
    void SetMatrix(int32_t kind, const int32_t m[9], const int32_t offset[3]);
    void SetTetrahedral(bool tetrahedral);
    void ChooseEvaluator();

    void Evaluate(const uint16_t* in, uint16_t* out) const { evaluator(*this, in, out); }
    bool isUsable() const { return evaluator && inputs > 0 && outputs > 0; }
    // Grid alone: no curves, matrices or encoding conversions.
    bool isBareGrid() const { return flags == HasCLUT; }

    void PatchLUT(const uint16_t at[4], const uint16_t* values, int32_t outCount, int32_t inCount);
    bool Sample(Sampler sampler, void* userData, int32_t flags);
    float EvalReverse(const uint16_t target[4], uint16_t result[4], const uint16_t hint[4]) const;

    // Derived tables.
    void BuildGamutCheck(const cProfile* input, const cProfile* gamut, int32_t intent, const cProfile* lab);
    void BuildSoftProof(const cProfile* proof, int32_t intent, const cProfile* lab);
    void BuildPrelinearization(cProcessing* const* chain, int32_t count);
};

} // namespace Qorva::CMM
