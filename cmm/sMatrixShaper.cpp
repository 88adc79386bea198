#include "cmm/sMatrixShaper.h"

#include "cmm/TagTypes.h"
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"
#include "cmm/detail/Fixed16_p.h"

#include <algorithm>
#include <utility>

namespace Qorva::CMM {

namespace {

using Detail::fromFixed;
using Detail::matrixRow;
using Detail::toFixed;
using Detail::toXYZ;

// The routine of one flag combination: where the values enter the fixed domain, the optional matrix,
// and how they leave it, with the optional first and last curves.
template <uint32_t F>
void shaperRoutine(const sMatrixShaper& s, const uint16_t* in, uint16_t* out)
{
    constexpr bool matrix = F & sMatrixShaper::ShaperMatrix;
    constexpr bool c1 = F & sMatrixShaper::ShaperCurves1;
    constexpr bool c2 = F & sMatrixShaper::ShaperCurves2;
    constexpr bool input = F & sMatrixShaper::ShaperInput;
    constexpr bool output = (F & sMatrixShaper::ShaperOutput) || !input;
    int64_t x[3];
    for (int i = 0; i < 3; ++i) {
        if constexpr (input && output)
            x[i] = c2 ? int64_t(lerpCurve16(s.curves2.params(), in[i], s.curves2.tables[i].data())) : toFixed(in[i]);
        else if constexpr (input)
            x[i] = c1 ? int64_t(lerpCurve16(s.curves1.params(), in[i], s.curves1.tables[i].data())) : toFixed(in[i]);
        else
            x[i] = int64_t(in[i]) * 2;
    }
    int64_t y[3] = { x[0], x[1], x[2] };
    if constexpr (matrix)
        for (int i = 0; i < 3; ++i)
            y[i] = matrixRow(s.matrix, i, x);
    for (int i = 0; i < 3; ++i) {
        if constexpr (input && !output) {
            out[i] = toXYZ(y[i]);
        } else {
            const uint16_t v = fromFixed(y[i]);
            out[i] = c1 ? lerpCurve16(s.curves1.params(), v, s.curves1.tables[i].data()) : v;
        }
    }
}

template <uint32_t... F>
constexpr sMatrixShaper::Routine routineFor(uint32_t flags, std::integer_sequence<uint32_t, F...>)
{
    sMatrixShaper::Routine r = nullptr;
    ((flags == F ? (r = shaperRoutine<F>, 0) : 0), ...);
    return r;
}

void setCurves(sShaperCurves& set, const sCurve* curves)
{
    set.entries = curves[0].entries();
    set.domain = set.entries > 0 ? set.entries - 1 : 0;
    for (int c = 0; c < 3; ++c) {
        set.tables[c] = curves[c].table;
        // A shorter table than the first is padded with its last value so every lookup stays inside.
        set.tables[c].resize(size_t(set.entries), set.tables[c].empty() ? 0 : set.tables[c].back());
    }
}

} // namespace

sMatrixShaper::sMatrixShaper(const sMatrix3& m, const sCurve* curves, uint32_t direction)
    : sMatrixShaper(m, curves, nullptr, direction)
{
}

sMatrixShaper::sMatrixShaper(const sMatrix3& m, const sCurve* c1, const sCurve* c2, uint32_t direction)
{
    flags = direction & (ShaperInput | ShaperOutput);
    if (!isIdentityFloat(&m.m[0][0], 0.00001f)) {
        for (int r = 0; r < 3; ++r)
            toFixed16(m.m[r], matrix[r]);
        flags |= ShaperMatrix;
    }
    if (c1 && !isLinearTableSet(c1, 3)) {
        setCurves(curves1, c1);
        flags |= ShaperCurves1;
    }
    if (c2 && !isLinearTableSet(c2, 3)) {
        setCurves(curves2, c2);
        flags |= ShaperCurves2;
    }
    chooseEvaluator();
}

sMatrixShaper& sMatrixShaper::operator=(const sMatrixShaper& other)
{
    sMatrixShaper copy(other);
    swap(copy);
    return *this;
}

void sMatrixShaper::swap(sMatrixShaper& o)
{
    std::swap(flags, o.flags);
    std::swap(matrix, o.matrix);
    std::swap(curves1, o.curves1);
    std::swap(curves2, o.curves2);
    std::swap(evaluate, o.evaluate);
}

void sMatrixShaper::chooseEvaluator()
{
    uint32_t f = flags;
    if ((f & (ShaperInput | ShaperOutput)) == 0 && !(f & ShaperCurves2))
        f |= ShaperOutput;
    evaluate = routineFor(f,
        std::integer_sequence<uint32_t, 0x10, 0x11, 0x12, 0x13, 0x08, 0x09, 0x0A, 0x0B, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
            0x1E, 0x1F> {});
    if (!evaluate)
        qFatal("Unexpected flag combination: %x", flags);
}

// ---- profile builders ----

bool cProfile::ColorantMatrix(sMatrix3& out) const
{
    const sCIEXYZ* r = tagValue<sCIEXYZ>(iccSig("rXYZ"));
    const sCIEXYZ* g = tagValue<sCIEXYZ>(iccSig("gXYZ"));
    const sCIEXYZ* b = tagValue<sCIEXYZ>(iccSig("bXYZ"));
    if (!r || !g || !b)
        return false;
    out = { { { r->X, g->X, b->X }, { r->Y, g->Y, b->Y }, { r->Z, g->Z, b->Z } } };
    return true;
}

namespace {
bool rgbCurves(const cProfile& p, sCurve out[3])
{
    const uint32_t sigs[3] = { iccSig("rTRC"), iccSig("gTRC"), iccSig("bTRC") };
    for (int c = 0; c < 3; ++c) {
        const sCurve* curve = p.tagValue<sCurve>(sigs[c]);
        if (!curve || curve->table.empty())
            return false;
        out[c] = *curve;
    }
    return true;
}

bool grayCurves(const cProfile& p, sCurve out[3])
{
    const sCurve* k = p.tagValue<sCurve>(iccSig("kTRC"));
    if (!k || k->table.empty())
        return false;
    if (p.pcs == iccSig("Lab "))
        k->lstarToXYZ(out);
    else
        out[0] = out[1] = out[2] = *k;
    return true;
}
} // namespace

sMatrixShaper cProfile::BuildInputShaper() const
{
    sCurve curves[3];
    if (colorSpace == iccSig("GRAY")) {
        if (!grayCurves(*this, curves))
            return {};
        const sCIEXYZ& W = illuminant;
        const sMatrix3 m = { { { W.X / 3, W.X / 3, W.X / 3 }, { W.Y / 3, W.Y / 3, W.Y / 3 }, { W.Z / 3, W.Z / 3, W.Z / 3 } } };
        return sMatrixShaper(m, curves, sMatrixShaper::ShaperInput);
    }
    sMatrix3 m;
    if (!rgbCurves(*this, curves) || !ColorantMatrix(m))
        return {};
    return sMatrixShaper(m, curves, sMatrixShaper::ShaperInput);
}

sMatrixShaper cProfile::BuildOutputShaper() const
{
    sCurve curves[3], reversed[3];
    if (colorSpace == iccSig("GRAY")) {
        if (!grayCurves(*this, curves))
            return {};
        for (int c = 0; c < 3; ++c)
            curves[c].reverse(reversed[c], 0);
        const sCIEXYZ& W = illuminant;
        const sMatrix3 m = { { { 0, 1 / W.X, 0 }, { 0, 1 / W.Y, 0 }, { 0, 1 / W.Z, 0 } } };
        return sMatrixShaper(m, reversed, sMatrixShaper::ShaperOutput);
    }
    sMatrix3 m, inv;
    if (!rgbCurves(*this, curves) || !ColorantMatrix(m) || !invertMatrix3(m, inv))
        return {};
    for (int c = 0; c < 3; ++c)
        curves[c].reverse(reversed[c], 0);
    return sMatrixShaper(inv, reversed, sMatrixShaper::ShaperOutput);
}

sMatrixShaper cProfile::SmeltShaper(const cProfile& output) const
{
    sMatrix3 in, out, outInv;
    if (!ColorantMatrix(in) || !output.ColorantMatrix(out) || !invertMatrix3(out, outInv))
        return {};
    sCurve inCurves[3], outCurves[3], reversed[3];
    if (!rgbCurves(*this, inCurves) || !rgbCurves(output, outCurves))
        return {};
    for (int c = 0; c < 3; ++c)
        outCurves[c].reverse(reversed[c], 0);
    sMatrix3 joined;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            joined.m[i][j] = outInv.m[i][0] * in.m[0][j] + outInv.m[i][1] * in.m[1][j] + outInv.m[i][2] * in.m[2][j];
    return sMatrixShaper(joined, reversed, inCurves, sMatrixShaper::ShaperInput | sMatrixShaper::ShaperOutput);
}

} // namespace Qorva::CMM
