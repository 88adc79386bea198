#include "cmm/cLUT.h"

#include "cmm/detail/Fixed16_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Qorva::CMM {

namespace {

using Detail::fromFixed;
using Detail::matrixRow;
using Detail::toFixed;

// y = M x + o on the first three values, in 16.16.
inline void applyMatrix(const int32_t M[3][3], const int32_t* o, uint16_t* v)
{
    const int64_t x[3] = { toFixed(v[0]), toFixed(v[1]), toFixed(v[2]) };
    int64_t y[3];
    for (int i = 0; i < 3; ++i)
        y[i] = matrixRow(M, i, x) + (o ? o[i] : 0);
    for (int i = 0; i < 3; ++i)
        v[i] = fromFixed(y[i]);
}

inline void applyCurves(const sCurveSet& set, int32_t n, uint16_t* v)
{
    const sCurveParams p = set.params();
    for (int32_t i = 0; i < n; ++i)
        v[i] = lerpCurve16(p, v[i], set.curves[i].table.data());
}

void evalGeneral(const cLUT& t, const uint16_t* in, uint16_t* out)
{
    uint16_t v[16] = {}, w[16] = {};
    const int32_t ni = t.inputs, no = t.outputs;
    std::copy(in, in + ni, v);
    if (t.flags & cLUT::InputV2ToV4)
        for (int i = 0; i < std::min(3, ni); ++i)
            v[i] = uint16_t((uint32_t(std::min<uint16_t>(v[i], 0xFF00)) * 257 + 128) >> 8);
    if (t.flags & cLUT::HasMatrix) {
        if (t.fixGrayAxes) {
            v[1] = uint16_t(std::max(int32_t(v[1]) - 128, 0));
            v[2] = uint16_t(std::max(int32_t(v[2]) - 128, 0));
        }
        applyMatrix(t.matrix, nullptr, v);
    }
    if (t.flags & cLUT::HasInputCurves)
        applyCurves(t.inputCurves, ni, v);
    if (t.flags & cLUT::HasMatrix3)
        applyMatrix(t.matrix3, t.offset3, v);
    if (t.flags & cLUT::HasCurves3)
        applyCurves(t.curves3, ni, v);
    if (t.flags & cLUT::HasCLUT)
        t.interpolate(t.interp, v, w, t.table.data());
    else
        std::copy(v, v + std::min(ni, no), w);
    if (t.flags & cLUT::HasCurves4)
        applyCurves(t.curves4, no, w);
    if (t.flags & cLUT::HasMatrix4)
        applyMatrix(t.matrix4, t.offset4, w);
    if (t.flags & cLUT::HasOutputCurves)
        applyCurves(t.outputCurves, no, w);
    if (t.flags & cLUT::OutputV4ToV2)
        for (int i = 0; i < std::min(3, no); ++i)
            w[i] = uint16_t(((uint32_t(w[i]) << 8) + 128) / 257);
    std::copy(w, w + no, out);
}

// Fixed-count forms of the copy and curves-plus-grid evaluators; NI / NO of 0 read the counts at run time.
template <int NI, int NO>
void evalCopy(const cLUT& t, const uint16_t* in, uint16_t* out)
{
    const int32_t ni = NI ? NI : t.inputs, no = NO ? NO : t.outputs;
    const int32_t n = std::min(ni, no);
    for (int32_t i = 0; i < n; ++i)
        out[i] = in[i];
    for (int32_t i = n; i < no; ++i)
        out[i] = 0;
}

void evalGridOnly(const cLUT& t, const uint16_t* in, uint16_t* out) { t.interpolate(t.interp, in, out, t.table.data()); }

template <int NI>
void evalCurvesGrid(const cLUT& t, const uint16_t* in, uint16_t* out)
{
    const int32_t ni = NI ? NI : t.inputs;
    uint16_t v[16];
    const sCurveParams p = t.inputCurves.params();
    for (int32_t i = 0; i < ni; ++i)
        v[i] = lerpCurve16(p, in[i], t.inputCurves.curves[i].table.data());
    t.interpolate(t.interp, v, out, t.table.data());
}

template <int NI>
cLUT::Evaluator copyFor(int32_t no)
{
    switch (no) {
    case 1: return evalCopy<NI, 1>;
    case 3: return evalCopy<NI, 3>;
    case 4: return evalCopy<NI, 4>;
    default: return evalCopy<NI, 0>;
    }
}

void setCurveSet(sCurveSet& set, int32_t n, const sCurve* curves)
{
    set.entries = n > 0 ? curves[0].entries() : 0;
    set.domain = set.entries > 0 ? set.entries - 1 : 0;
    for (int32_t i = 0; i < std::min(n, 16); ++i) {
        set.curves[i] = curves[i];
        // Every curve of a set is read with the set's length: a shorter one is held at its last value.
        auto& t = set.curves[i].table;
        if (int32_t(t.size()) < set.entries)
            t.resize(size_t(set.entries), t.empty() ? 0 : t.back());
    }
}

} // namespace

void toFixed16(const float in[3], int32_t out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = roundToInt32(double(in[i]) * 65536.0);
}

bool isIdentityFixed(const int32_t m[9], float tolerance)
{
    for (int i = 0; i < 9; ++i) {
        const float want = (i % 4 == 0) ? 1.0f : 0.0f;
        if (!(std::fabs(float(m[i]) / 65536.0f - want) <= tolerance))
            return false;
    }
    return true;
}

bool isIdentityFloat(const float m[9], float tolerance)
{
    for (int i = 0; i < 9; ++i) {
        const float want = (i % 4 == 0) ? 1.0f : 0.0f;
        if (!(std::fabs(m[i] - want) <= tolerance))
            return false;
    }
    return true;
}

// ---- interpolation ----

sInterpParams::sInterpParams(int32_t n, int32_t in, int32_t out, bool tetra)
    : gridPoints(n), inputs(in), outputs(out), domain(n > 0 ? n - 1 : 0), tetrahedral(tetra)
{
    int64_t s = out;
    for (int k = 0; k < 8; ++k) {
        strides[k] = int32_t(std::min<int64_t>(s, INT32_MAX));
        s = std::min<int64_t>(s * n, INT32_MAX);
    }
}

void sInterpParams::swap(sInterpParams& o)
{
    std::swap(gridPoints, o.gridPoints);
    std::swap(inputs, o.inputs);
    std::swap(outputs, o.outputs);
    std::swap(domain, o.domain);
    std::swap(strides, o.strides);
    std::swap(tetrahedral, o.tetrahedral);
}

int32_t sInterpParams::NodeIndex(const uint16_t at[4], int32_t count) const
{
    if (count != 1 && count != 3 && count != 4) {
        qCCritical(lcCMM).noquote() << "(internal)" << count << "Channels are not supported on PatchLUT";
        return -1;
    }
    const float s = float(domain) * (1.0f / 65535.0f);
    int32_t t[4];
    for (int i = 0; i < count; ++i) {
        const float c = float(at[i]) * s;
        t[i] = int32_t(c);
        if (c - float(t[i]) != 0.0f)
            return -1;
    }
    switch (count) {
    case 4: return strides[3] * t[0] + strides[2] * t[1] + strides[1] * t[2] + strides[0] * t[3];
    case 3: return strides[2] * t[0] + strides[1] * t[1] + strides[0] * t[2];
    default: return strides[0] * t[0];
    }
}

namespace {
struct Axis {
    int32_t k0, k1;
    uint32_t r;
    Axis(uint16_t v, int32_t domain, int32_t stride)
    {
        const uint32_t p = domainPosition(v, uint32_t(domain));
        k0 = int32_t(p >> 16) * stride;
        r = p & 0xFFFF;
        // With no fraction the far node adds nothing; not reading it keeps one-point grids in bounds.
        k1 = (v == 0xFFFF || r == 0) ? k0 : k0 + stride;
    }
};
} // namespace

void interp1Input(const sInterpParams& p, const uint16_t* in, uint16_t* out, const uint16_t* G)
{
    const Axis x(in[0], p.domain, p.strides[0]);
    for (int32_t j = 0; j < p.outputs; ++j)
        out[j] = x.r ? lerp16(x.r, G[x.k0 + j], G[x.k1 + j]) : G[x.k0 + j];
}

void interpTrilinear(const sInterpParams& p, const uint16_t* in, uint16_t* out, const uint16_t* G)
{
    const Axis X(in[0], p.domain, p.strides[2]), Y(in[1], p.domain, p.strides[1]), Z(in[2], p.domain, p.strides[0]);
    for (int32_t j = 0; j < p.outputs; ++j) {
        auto d = [&](int32_t a, int32_t b, int32_t c) { return int32_t(G[a + b + c + j]); };
        const uint16_t dx00 = lerp16(X.r, d(X.k0, Y.k0, Z.k0), d(X.k1, Y.k0, Z.k0));
        const uint16_t dx01 = lerp16(X.r, d(X.k0, Y.k0, Z.k1), d(X.k1, Y.k0, Z.k1));
        const uint16_t dx10 = lerp16(X.r, d(X.k0, Y.k1, Z.k0), d(X.k1, Y.k1, Z.k0));
        const uint16_t dx11 = lerp16(X.r, d(X.k0, Y.k1, Z.k1), d(X.k1, Y.k1, Z.k1));
        const uint16_t dxy0 = lerp16(Y.r, dx00, dx10);
        const uint16_t dxy1 = lerp16(Y.r, dx01, dx11);
        out[j] = lerp16(Z.r, dxy0, dxy1);
    }
}

namespace {
// NO output channels known at compile time (0: read from the parameters).
// The tetrahedron of the cell (X0..X1, Y0..Y1, Z0..Z1) that holds the fractions (rx, ry, rz).
template <int NO>
[[gnu::always_inline]] inline void tetrahedralAt(const sInterpParams& p, int32_t X0, int32_t X1, uint32_t rx, int32_t Y0, int32_t Y1, uint32_t ry,
    int32_t Z0, int32_t Z1, uint32_t rz, uint16_t* out, const uint16_t* G)
{
    // out = c0 + (c1 rx + c2 ry + c3 rz + 0x7FFF) / 0xFFFF, the sum taken modulo 2^32.
    auto finish = [&](int32_t j, int32_t c0, int32_t c1, int32_t c2, int32_t c3) {
        const uint32_t sum = uint32_t(c1) * rx + uint32_t(c2) * ry + uint32_t(c3) * rz + 0x7FFFu;
        out[j] = uint16_t(c0 + int32_t(sum) / 0xFFFF);
    };
#define QCMM_D(a, b, c) int32_t(G[a + b + c + j])
    const int32_t n = NO ? NO : p.outputs;
    if (rx >= ry && ry >= rz) {
        for (int32_t j = 0; j < n; ++j) {
            const int32_t c0 = QCMM_D(X0, Y0, Z0);
            finish(j, c0, QCMM_D(X1, Y0, Z0) - c0, QCMM_D(X1, Y1, Z0) - QCMM_D(X1, Y0, Z0),
                QCMM_D(X1, Y1, Z1) - QCMM_D(X1, Y1, Z0));
        }
    } else if (rx >= rz && rz >= ry) {
        for (int32_t j = 0; j < n; ++j) {
            const int32_t c0 = QCMM_D(X0, Y0, Z0);
            finish(j, c0, QCMM_D(X1, Y0, Z0) - c0, QCMM_D(X1, Y1, Z1) - QCMM_D(X1, Y0, Z1),
                QCMM_D(X1, Y0, Z1) - QCMM_D(X1, Y0, Z0));
        }
    } else if (rz >= rx && rx >= ry) {
        for (int32_t j = 0; j < n; ++j) {
            const int32_t c0 = QCMM_D(X0, Y0, Z0);
            finish(j, c0, QCMM_D(X1, Y0, Z1) - QCMM_D(X0, Y0, Z1), QCMM_D(X1, Y1, Z1) - QCMM_D(X1, Y0, Z1),
                QCMM_D(X0, Y0, Z1) - c0);
        }
    } else if (ry >= rx && rx >= rz) {
        for (int32_t j = 0; j < n; ++j) {
            const int32_t c0 = QCMM_D(X0, Y0, Z0);
            finish(j, c0, QCMM_D(X1, Y1, Z0) - QCMM_D(X0, Y1, Z0), QCMM_D(X0, Y1, Z0) - c0,
                QCMM_D(X1, Y1, Z1) - QCMM_D(X1, Y1, Z0));
        }
    } else if (ry >= rz && rz >= rx) {
        for (int32_t j = 0; j < n; ++j) {
            const int32_t c0 = QCMM_D(X0, Y0, Z0);
            finish(j, c0, QCMM_D(X1, Y1, Z1) - QCMM_D(X0, Y1, Z1), QCMM_D(X0, Y1, Z0) - c0,
                QCMM_D(X0, Y1, Z1) - QCMM_D(X0, Y1, Z0));
        }
    } else {
        for (int32_t j = 0; j < n; ++j) {
            const int32_t c0 = QCMM_D(X0, Y0, Z0);
            finish(j, c0, QCMM_D(X1, Y1, Z1) - QCMM_D(X0, Y1, Z1), QCMM_D(X0, Y1, Z1) - QCMM_D(X0, Y0, Z1),
                QCMM_D(X0, Y0, Z1) - c0);
        }
    }
#undef QCMM_D
}

template <int NO>
void tetrahedral(const sInterpParams& p, const uint16_t* in, uint16_t* out, const uint16_t* G)
{
    const Axis X(in[0], p.domain, p.strides[2]), Y(in[1], p.domain, p.strides[1]), Z(in[2], p.domain, p.strides[0]);
    tetrahedralAt<NO>(p, X.k0, X.k1, X.r, Y.k0, Y.k1, Y.r, Z.k0, Z.k1, Z.r, out, G);
}
} // namespace

sAxes8::sAxes8(const sInterpParams& p)
{
    for (int a = 0; a < 3; ++a)
        for (int v = 0; v < 256; ++v) {
            const Axis x(uint16_t(v * 257), p.domain, p.strides[2 - a]);
            k0[a][v] = x.k0;
            k1[a][v] = x.k1;
            r[a][v] = x.r;
        }
}

// The tetrahedron walks from the cell's first node along the axes in falling order of their
// fractions: out = c0 + (r1 (D1 - D0) + r2 (D2 - D1) + r3 (D3 - D2) + 0x7FFF) / 0xFFFF, which are the
// sums of tetrahedralAt term for term (ties give the same sum), chosen without branches.
void interpTetrahedral8(const sInterpParams&, const sAxes8& axes, const uint8_t* src, const int offsets[3], int step,
    uint16_t* out, int count, const uint16_t* G)
{
    auto order = [](uint32_t& ra, int32_t& sa, uint32_t& rb, int32_t& sb) {
        const bool swap = rb > ra;
        const uint32_t r = swap ? rb : ra, q = swap ? ra : rb;
        const int32_t s = swap ? sb : sa, t = swap ? sa : sb;
        ra = r, rb = q, sa = s, sb = t;
    };
    for (int i = 0; i < count; ++i, src += step, out += 3) {
        const int x = src[offsets[0]], y = src[offsets[1]], z = src[offsets[2]];
        uint32_t r1 = axes.r[0][x], r2 = axes.r[1][y], r3 = axes.r[2][z];
        int32_t s1 = axes.k1[0][x] - axes.k0[0][x], s2 = axes.k1[1][y] - axes.k0[1][y], s3 = axes.k1[2][z] - axes.k0[2][z];
        order(r1, s1, r2, s2);
        order(r2, s2, r3, s3);
        order(r1, s1, r2, s2);
        const uint16_t* n0 = G + axes.k0[0][x] + axes.k0[1][y] + axes.k0[2][z];
        const uint16_t* n1 = n0 + s1;
        const uint16_t* n2 = n1 + s2;
        const uint16_t* n3 = n2 + s3;
        for (int j = 0; j < 3; ++j) {
            const int32_t d0 = n0[j], d1 = n1[j], d2 = n2[j], d3 = n3[j];
            const uint32_t sum = uint32_t(d1 - d0) * r1 + uint32_t(d2 - d1) * r2 + uint32_t(d3 - d2) * r3 + 0x7FFFu;
            out[j] = uint16_t(d0 + int32_t(sum) / 0xFFFF);
        }
    }
}

void interpTetrahedral(const sInterpParams& p, const uint16_t* in, uint16_t* out, const uint16_t* G)
{
    switch (p.outputs) {
    case 1: tetrahedral<1>(p, in, out, G); break;
    case 3: tetrahedral<3>(p, in, out, G); break;
    case 4: tetrahedral<4>(p, in, out, G); break;
    default: tetrahedral<0>(p, in, out, G); break;
    }
}

namespace {
// M inputs: blend along the first input between two evaluations of the M - 1 input routine.
template <int M>
void interpNInputs(const sInterpParams& p, const uint16_t* in, uint16_t* out, const uint16_t* G)
{
    const Axis x(in[0], p.domain, p.strides[M - 1]);
    uint16_t a[16], b[16];
    if constexpr (M == 4) {
        interpTetrahedral(p, in + 1, a, G + x.k0);
        interpTetrahedral(p, in + 1, b, G + x.k1);
    } else {
        interpNInputs<M - 1>(p, in + 1, a, G + x.k0);
        interpNInputs<M - 1>(p, in + 1, b, G + x.k1);
    }
    for (int32_t j = 0; j < p.outputs; ++j)
        out[j] = lerp16(x.r, a[j], b[j]);
}
} // namespace

InterpRoutine selectInterpolation(const sInterpParams& p)
{
    switch (p.inputs) {
    case 1: return interp1Input;
    case 3: return p.tetrahedral ? interpTetrahedral : interpTrilinear;
    case 4: return interpNInputs<4>;
    case 5: return interpNInputs<5>;
    case 6: return interpNInputs<6>;
    case 7: return interpNInputs<7>;
    case 8: return interpNInputs<8>;
    default: return nullptr;
    }
}

// ---- cLUT ----

cLUT::cLUT(int32_t gridPoints, int32_t in, int32_t out, bool tetrahedral)
{
    inputs = in;
    outputs = out;
    if (gridPoints != 0) {
        flags = HasCLUT;
        int64_t total = out;
        for (int32_t i = 0; i < in; ++i)
            total *= gridPoints;
        table.assign(size_t(total), 0);
    }
    interp = sInterpParams(gridPoints, in, out, tetrahedral);
    ChooseEvaluator();
}

void cLUT::Swap(cLUT& o)
{
    std::swap(flags, o.flags);
    std::swap(fixGrayAxes, o.fixGrayAxes);
    std::swap(matrix, o.matrix);
    std::swap(inputs, o.inputs);
    std::swap(inputCurves, o.inputCurves);
    interp.swap(o.interp);
    table.swap(o.table);
    std::swap(interpolate, o.interpolate);
    std::swap(outputs, o.outputs);
    std::swap(outputCurves, o.outputCurves);
    std::swap(matrix3, o.matrix3);
    std::swap(offset3, o.offset3);
    std::swap(curves3, o.curves3);
    std::swap(matrix4, o.matrix4);
    std::swap(offset4, o.offset4);
    std::swap(curves4, o.curves4);
    std::swap(tagType, o.tagType);
    std::swap(precision, o.precision);
    std::swap(evaluator, o.evaluator);
}

void cLUT::SetGrid(int32_t gridPoints, int32_t in, int32_t out, bool tetrahedral)
{
    inputs = in;
    outputs = out;
    if (gridPoints != 0) {
        flags |= HasCLUT;
        int64_t total = out;
        for (int32_t i = 0; i < in; ++i)
            total *= gridPoints;
        table.resize(size_t(total), 0);
    } else {
        flags &= ~HasCLUT;
        table.clear();
    }
    interp = sInterpParams(gridPoints, in, out, tetrahedral);
    ChooseEvaluator();
}

void cLUT::SetCurves(int32_t kind, const sCurve* curves)
{
    switch (kind) {
    case 1: flags |= HasInputCurves; setCurveSet(inputCurves, inputs, curves); break;
    case 2: flags |= HasOutputCurves; setCurveSet(outputCurves, outputs, curves); break;
    case 3: flags |= HasCurves3; setCurveSet(curves3, inputs, curves); break;
    case 4: flags |= HasCurves4; setCurveSet(curves4, outputs, curves); break;
    default: return;
    }
    ChooseEvaluator();
}

void cLUT::SetMatrix(int32_t kind, const int32_t m[9], const int32_t offset[3])
{
    static const int32_t kIdentity[3][3] = { { 0x10000, 0, 0 }, { 0, 0x10000, 0 }, { 0, 0, 0x10000 } };
    const bool identity = isIdentityFixed(m, 1e-4f);
    if (kind == HasMatrix) {
        if (identity) {
            flags &= ~HasMatrix;
            std::memcpy(matrix, kIdentity, sizeof(matrix));
        } else {
            std::memcpy(matrix, m, sizeof(matrix));
            flags |= HasMatrix;
        }
    } else if (kind == HasMatrix3 || kind == HasMatrix4) {
        int32_t(&M)[3][3] = kind == HasMatrix3 ? matrix3 : matrix4;
        int32_t(&O)[3] = kind == HasMatrix3 ? offset3 : offset4;
        const bool zeroOffset = !offset || (offset[0] == 0 && offset[1] == 0 && offset[2] == 0);
        if (!identity || !zeroOffset) {
            std::memcpy(M, m, sizeof(M));
            for (int i = 0; i < 3; ++i)
                O[i] = offset ? offset[i] : 0;
            flags |= kind;
        } else if (flags & kind) {
            flags &= ~kind;
            std::memcpy(M, kIdentity, sizeof(M));
            O[0] = O[1] = O[2] = 0;
        }
    } else {
        return;
    }
    ChooseEvaluator();
}

void cLUT::SetTetrahedral(bool tetrahedral)
{
    if (interp.tetrahedral == tetrahedral)
        return;
    interp.tetrahedral = tetrahedral;
    if (flags & HasCLUT)
        interpolate = selectInterpolation(interp);
}

void cLUT::ChooseEvaluator()
{
    interpolate = (flags & HasCLUT) ? selectInterpolation(interp) : nullptr;
    const int32_t stages = flags & ~(OutputV4ToV2 | InputV2ToV4);
    const bool smallCounts = inputs <= 16 && outputs <= 16 && inputs >= 0 && outputs >= 0;
    if (!smallCounts || ((flags & HasCLUT) && !interpolate)) {
        evaluator = nullptr; // nothing the engine can evaluate
        return;
    }
    if (stages == 0) {
        switch (inputs) {
        case 1: evaluator = copyFor<1>(outputs); break;
        case 3: evaluator = copyFor<3>(outputs); break;
        case 4: evaluator = copyFor<4>(outputs); break;
        default: evaluator = copyFor<0>(outputs); break;
        }
    } else if (flags == HasCLUT) {
        evaluator = evalGridOnly;
    } else if (flags == (HasInputCurves | HasCLUT)) {
        switch (inputs) {
        case 1: evaluator = evalCurvesGrid<1>; break;
        case 3: evaluator = evalCurvesGrid<3>; break;
        case 4: evaluator = evalCurvesGrid<4>; break;
        default: evaluator = evalCurvesGrid<0>; break;
        }
    } else {
        evaluator = evalGeneral;
    }
}

void cLUT::PatchLUT(const uint16_t at[4], const uint16_t* values, int32_t outCount, int32_t inCount)
{
    if (flags & HasInputCurves)
        return;
    const int32_t index = interp.NodeIndex(at, inCount);
    if (index < 0 || size_t(index) + size_t(std::max(outCount, 0)) > table.size())
        return;
    std::copy(values, values + outCount, table.begin() + index);
}

bool cLUT::Sample(Sampler sampler, void* userData, int32_t sampleFlags)
{
    const int32_t n = interp.gridPoints;
    int64_t nodes = 1;
    for (int32_t i = 0; i < inputs; ++i)
        nodes *= n;
    if (inputs <= 0 || n <= 0 || nodes < 1)
        return true;
    if (inputs > 16 || outputs > 16 || size_t(nodes) * size_t(outputs) > table.size())
        return false;
    uint16_t in[16] = {}, out[16] = {};
    const sCurveParams ip = inputCurves.params(), op = outputCurves.params();
    // Each curve's flat runs, counted once for the reverse lookups of every node.
    sCurveParams inFlat[16], outFlat[16];
    for (int32_t t = 0; t < inputs && (sampleFlags & HasInputCurves); ++t)
        inFlat[t] = withFlatRuns(ip, inputCurves.curves[t].table.data());
    for (int32_t j = 0; j < outputs && (sampleFlags & HasOutputCurves); ++j)
        outFlat[j] = withFlatRuns(op, outputCurves.curves[j].table.data());
    for (int64_t node = 0; node < nodes; ++node) {
        int64_t rest = node;
        for (int32_t t = inputs - 1; t >= 0; --t) {
            const int32_t coord = int32_t(rest % n);
            rest /= n;
            const float v = n > 1 ? float(coord) * 65535.0f / float(n - 1) : 0.0f;
            in[t] = uint16_t(roundHalfAway(v));
            if (sampleFlags & HasInputCurves)
                in[t] = reverseCurve16(inFlat[t], in[t], inputCurves.curves[t].table.data());
        }
        uint16_t* cell = table.data() + node * outputs;
        for (int32_t j = 0; j < outputs; ++j) {
            out[j] = cell[j];
            if (sampleFlags & HasOutputCurves)
                out[j] = lerpCurve16(op, out[j], outputCurves.curves[j].table.data());
        }
        if (!sampler(in, out, userData))
            return false;
        if (sampleFlags & SamplerInspect)
            continue;
        for (int32_t j = 0; j < outputs; ++j) {
            if (sampleFlags & HasOutputCurves)
                out[j] = reverseCurve16(outFlat[j], out[j], outputCurves.curves[j].table.data());
            cell[j] = out[j];
        }
    }
    return true;
}

float cLUT::EvalReverse(const uint16_t target[4], uint16_t result[4], const uint16_t hint[4]) const
{
    if (!evaluator || inputs <= 0 || outputs <= 0) {
        qCCritical(lcCMM, "cLUT::EvalReverse, LUT is not valid\n");
        return 0;
    }
    const sCIELab goal = decodeLab16(target);
    const uint16_t K = inputs == 4 ? target[3] : 0;
    float x[3] = { 0.3f, 0.3f, 0.3f };
    if (hint && hint[3] != 0)
        for (int i = 0; i < 3; ++i)
            x[i] = float(hint[i]) / 65535.0f;
    float lastError = 1e20f;
    uint16_t last[3] = { 0, 0, 0 };
    auto evalAt = [&](const float* p, uint16_t* enc) {
        uint16_t in[16] = {}, out[16] = {};
        for (int i = 0; i < 3; ++i)
            in[i] = uint16_t(int32_t(roundHalfAway(p[i] * 65535.0f)));
        in[3] = K;
        if (enc)
            std::copy(in, in + 3, enc);
        Evaluate(in, out);
        return decodeLab16(out);
    };
    for (int iter = 0; iter < 30; ++iter) {
        uint16_t enc[3];
        const sCIELab fx = evalAt(x, enc);
        const float error = deltaE(fx, goal);
        if (error >= lastError)
            break;
        lastError = error;
        std::copy(enc, enc + 3, last);
        const sCIELab base = evalAt(x, nullptr);
        sMatrix3 J;
        for (int j = 0; j < 3; ++j) {
            float moved[3] = { x[0], x[1], x[2] };
            moved[j] += x[j] < 0.999f ? 0.001f : -0.001f;
            const sCIELab m = evalAt(moved, nullptr);
            J.m[0][j] = (m.L - base.L) / 0.001f;
            J.m[1][j] = (m.a - base.a) / 0.001f;
            J.m[2][j] = (m.b - base.b) / 0.001f;
        }
        sMatrix3 inv;
        if (!invertMatrix3(J, inv))
            break;
        const sCIEXYZ d = inv.apply({ fx.L - goal.L, fx.a - goal.a, fx.b - goal.b });
        x[0] = std::clamp(x[0] - d.X, 0.0f, 1.0f);
        x[1] = std::clamp(x[1] - d.Y, 0.0f, 1.0f);
        x[2] = std::clamp(x[2] - d.Z, 0.0f, 1.0f);
        if (!(x[0] == x[0] && x[1] == x[1] && x[2] == x[2]))
            break;
    }
    std::copy(last, last + 3, result);
    result[3] = K;
    return lastError;
}

} // namespace Qorva::CMM
