#include "cmm/sPCSConversion.h"

#include "cmm/Adaptation.h"
#include "cmm/cLUT.h"
#include "cmm/detail/Fixed16_p.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <utility>

namespace Qorva::CMM {

namespace {

using Detail::matrixRow;
using Detail::toXYZ;

void scaleXYZ(const sPCSConversion& s, const uint16_t* in, uint16_t* out)
{
    const int64_t x[3] = { int64_t(in[0]) * 2, int64_t(in[1]) * 2, int64_t(in[2]) * 2 };
    int64_t y[3];
    for (int i = 0; i < 3; ++i)
        y[i] = matrixRow(s.matrix, i, x) + s.offset[i];
    for (int i = 0; i < 3; ++i)
        out[i] = toXYZ(y[i]);
}

void xyzToLab16(const uint16_t* xyz, uint16_t* out)
{
    if (xyz[0] == 0 && xyz[1] == 0 && xyz[2] == 0) {
        out[0] = 0;
        out[1] = out[2] = 0x8000;
        return;
    }
    encodeLab16(xyzToLab(decodeXYZ16(xyz)), out);
}

void labToXYZ16(const uint16_t* lab, uint16_t* out) { encodeXYZ16(labToXYZ(decodeLab16(lab)), out); }

void evalXYZToXYZ(const sPCSConversion& s, const uint16_t* in, uint16_t* out) { scaleXYZ(s, in, out); }

void evalXYZToLab(const sPCSConversion& s, const uint16_t* in, uint16_t* out)
{
    uint16_t t[3];
    scaleXYZ(s, in, t);
    xyzToLab16(t, out);
}

void evalLabToXYZ(const sPCSConversion& s, const uint16_t* in, uint16_t* out)
{
    uint16_t x[3];
    labToXYZ16(in, x);
    scaleXYZ(s, x, out);
}

void evalLabToLab(const sPCSConversion& s, const uint16_t* in, uint16_t* out)
{
    uint16_t x[3], t[3];
    labToXYZ16(in, x);
    scaleXYZ(s, x, t);
    xyzToLab16(t, out);
}

// A quotient whose denominator is zero, or that is not a number, leaves the component unscaled.
float safeRatio(float num, float den, float fallback)
{
    const float r = num / den;
    return (den != 0.0f && std::isfinite(r)) ? r : fallback;
}

} // namespace

sPCSConversion sPCSConversion::Build(bool absolute, const Side& in, const Side& out, bool bpc, float adaptationState)
{
    sPCSConversion s;
    if (in.phase != 0 && in.phase != 1)
        qFatal("(internal) phase error");
    sMatrix3 M = sMatrix3::identity();
    float o[3] = { 0, 0, 0 };
    bool scale = false;
    if (out.phase == 0 || out.phase == 1) {
        if (in.phase == 0 && out.phase == 0)
            s.evaluate = (absolute || bpc) ? evalXYZToXYZ : nullptr;
        else if (in.phase == 0)
            s.evaluate = evalXYZToLab;
        else if (out.phase == 0)
            s.evaluate = evalLabToXYZ;
        else
            s.evaluate = (absolute || bpc) ? evalLabToLab : nullptr;
        scale = absolute || bpc;
    }
    if (scale && absolute) {
        const sCIEXYZ wi = in.adaptation.apply(in.whitePoint), wo = out.adaptation.apply(out.whitePoint);
        const float d[3] = { safeRatio(wi.X, wo.X, 1.0f), safeRatio(wi.Y, wo.Y, 1.0f), safeRatio(wi.Z, wo.Z, 1.0f) };
        sMatrix3 D;
        D.m[0][0] = d[0];
        D.m[1][1] = d[1];
        D.m[2][2] = d[2];
        sMatrix3 inv;
        if (adaptationState == 1.0f)
            M = D;
        else if (invertMatrix3(in.adaptation, inv))
            M = multiplyMatrix3(inv, multiplyMatrix3(D, out.adaptation));
        else
            M = D;
    } else if (scale && bpc) {
        sCIEXYZ bi = in.blackPoint, bo = out.blackPoint;
        adaptXYZ(bi, in.whitePoint, in.illuminant, in.blackPoint);
        adaptXYZ(bo, out.whitePoint, out.illuminant, out.blackPoint);
        const float b_in[3] = { bi.X, bi.Y, bi.Z }, b_out[3] = { bo.X, bo.Y, bo.Z };
        const float I_in[3] = { in.illuminant.X, in.illuminant.Y, in.illuminant.Z };
        const float I_out[3] = { out.illuminant.X, out.illuminant.Y, out.illuminant.Z };
        for (int k = 0; k < 3; ++k) {
            const float den = b_in[k] - I_in[k];
            M.m[k][k] = safeRatio(b_out[k] - I_out[k], den, 1.0f);
            o[k] = safeRatio(-I_out[k] * (b_out[k] - b_in[k]), den, 0.0f);
        }
    }
    if (s.evaluate == evalXYZToXYZ || s.evaluate == evalLabToLab) {
        bool identity = isIdentityFloat(&M.m[0][0], 0.00001f);
        for (float c : o)
            identity = identity && std::fabs(c) <= 0.00001f;
        if (identity)
            s.evaluate = nullptr;
    }
    for (int r = 0; r < 3; ++r)
        toFixed16(M.m[r], s.matrix[r]);
    for (int k = 0; k < 3; ++k) {
        s.offset[k] = roundToInt32(double(o[k] * 65536.0f));
    }
    return s;
}

void sPCSConversion::swap(sPCSConversion& other)
{
    std::swap(evaluate, other.evaluate);
    std::swap(matrix, other.matrix);
    std::swap(offset, other.offset);
}

} // namespace Qorva::CMM
