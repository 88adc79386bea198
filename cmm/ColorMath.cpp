#include "cmm/ColorMath.h"

#include "storage/core/StorageLog.h"

#include <cmath>
#include <utility>

namespace Qorva::CMM {

const QLoggingCategory& lcCMM()
{
    return DataStorage::logCategoryCmm();
}

sMatrix3 sMatrix3::identity()
{
    sMatrix3 r;
    r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
    return r;
}

sCIEXYZ sMatrix3::apply(const sCIEXYZ& v) const
{
    return { m[0][0] * v.X + m[0][1] * v.Y + m[0][2] * v.Z, m[1][0] * v.X + m[1][1] * v.Y + m[1][2] * v.Z,
        m[2][0] * v.X + m[2][1] * v.Y + m[2][2] * v.Z };
}


namespace {
struct SpaceCode { uint32_t sig; int code; };
constexpr SpaceCode kSpaceCodes[] = {
    { iccSig("XYZ "), 3 }, { iccSig("Lab "), 4 }, { iccSig("GRAY"), 5 }, { iccSig("RGB "), 6 }, { iccSig("CMY "), 7 },
    { iccSig("CMYK"), 8 }, { iccSig("YCbr"), 9 }, { iccSig("Luv "), 10 }, { iccSig("LuvK"), 11 }, { iccSig("HSV "), 12 },
    { iccSig("HLS "), 13 }, { iccSig("Yxy "), 14 },
    { iccSig("6CLR"), 15 }, { iccSig("MCH6"), 15 }, { iccSig("7CLR"), 16 }, { iccSig("MCH7"), 16 },
    { iccSig("8CLR"), 17 }, { iccSig("MCH8"), 17 }, { iccSig("9CLR"), 18 }, { iccSig("MCH9"), 18 },
    { iccSig("ACLR"), 19 }, { iccSig("MCHA"), 19 }, { iccSig("BCLR"), 20 }, { iccSig("MCHB"), 20 },
    { iccSig("CCLR"), 21 }, { iccSig("MCHC"), 21 }, { iccSig("DCLR"), 22 }, { iccSig("MCHD"), 22 },
    { iccSig("ECLR"), 23 }, { iccSig("MCHE"), 23 }, { iccSig("FCLR"), 24 }, { iccSig("MCHF"), 24 },
};
constexpr SpaceCode kSpaceChannels[] = {
    { iccSig("GRAY"), 1 }, { iccSig("2CLR"), 2 }, { iccSig("4CLR"), 4 }, { iccSig("CMYK"), 4 }, { iccSig("LuvK"), 4 },
    { iccSig("5CLR"), 5 }, { iccSig("MCH5"), 5 }, { iccSig("6CLR"), 6 }, { iccSig("MCH6"), 6 },
    { iccSig("7CLR"), 7 }, { iccSig("MCH7"), 7 }, { iccSig("8CLR"), 8 }, { iccSig("MCH8"), 8 },
    { iccSig("9CLR"), 9 }, { iccSig("MCH9"), 9 }, { iccSig("ACLR"), 10 }, { iccSig("MCHA"), 10 },
    { iccSig("BCLR"), 11 }, { iccSig("MCHB"), 11 }, { iccSig("CCLR"), 12 }, { iccSig("MCHC"), 12 },
    { iccSig("DCLR"), 13 }, { iccSig("MCHD"), 13 }, { iccSig("ECLR"), 14 }, { iccSig("MCHE"), 14 },
    { iccSig("FCLR"), 15 }, { iccSig("MCHF"), 15 },
};
struct EndPoints { uint32_t sig; int channels; uint16_t white[4]; uint16_t black[4]; };
constexpr EndPoints kEndPoints[] = {
    { iccSig("GRAY"), 1, { 0xFFFF }, { 0 } },
    { iccSig("RGB "), 3, { 0xFFFF, 0xFFFF, 0xFFFF }, { 0, 0, 0 } },
    { iccSig("Lab "), 3, { 0xFF00, 0x8000, 0x8000 }, { 0, 0x8000, 0x8000 } },
    { iccSig("CMYK"), 4, { 0, 0, 0, 0 }, { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF } },
    { iccSig("CMY "), 3, { 0, 0, 0 }, { 0xFFFF, 0xFFFF, 0xFFFF } },
};
} // namespace

int colorSpaceCode(uint32_t signature)
{
    for (const auto& e : kSpaceCodes)
        if (e.sig == signature)
            return e.code;
    return 0;
}

int channelsOfSpace(uint32_t signature)
{
    for (const auto& e : kSpaceChannels)
        if (e.sig == signature)
            return e.code;
    return 3;
}

int endPointsOfSpace(uint32_t signature, const uint16_t** white, const uint16_t** black)
{
    for (const auto& e : kEndPoints) {
        if (e.sig != signature)
            continue;
        if (white)
            *white = e.white;
        if (black)
            *black = e.black;
        return e.channels;
    }
    return 0;
}

// Turkowski's rational approximation of the cube root.
float cubeRoot(float t)
{
    int e = 0;
    const double m = std::frexp(double(t), &e);
    int r = e % 3;
    if (r > 0)
        r -= 3;
    const int e3 = (e - r) / 3;
    const double mr = double(float(std::ldexp(m, r)));
    const double q = ((((45.2548339756803 * mr + 192.2798368355061) * mr + 119.16548242855816) * mr
                          + 13.432501390862399) * mr + 0.16361612265857542)
        / ((((14.808840932191346 * mr + 151.97140510444356) * mr + 168.52544141015682) * mr + 33.99059413502156) * mr
            + 1.0);
    return std::ldexp(float(q), e3);
}

sCIELab xyzToLab(const sCIEXYZ& v)
{
    if (std::fabs(v.X) <= 1e-6f && std::fabs(v.Y) <= 1e-6f && std::fabs(v.Z) <= 1e-6f)
        return { 0, 0, 0 };
    auto f = [](float t) { return t <= 0.008856452f ? 7.787037f * t + 0.13793103f : cubeRoot(t); };
    const float fx = f(v.X / kD50.X), fy = f(v.Y), fz = f(v.Z / kD50.Z);
    return { 116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz) };
}

sCIEXYZ labToXYZ(const sCIELab& lab)
{
    if (lab.L < 0)
        return { 0, 0, 0 };
    const float fy = (lab.L + 16.0f) / 116.0f;
    const float fx = fy + 0.002f * lab.a;
    const float fz = fy - 0.005f * lab.b;
    auto g = [](float t) { return t > 0.20689656f ? t * t * t : std::fmax(0.0f, (t - 0.13793103f) * 0.12841855f); };
    return { kD50.X * g(fx), g(fy), kD50.Z * g(fz) };
}

sCIEXYZ xyYToXYZ(const sCIExyY& v) { return { v.x / v.y * v.Y, v.Y, (1.0f - v.x - v.y) / v.y * v.Y }; }

sCIExyY xyzToxyY(const sCIEXYZ& v)
{
    const float s = 1.0f / (v.X + v.Y + v.Z);
    return { v.X * s, v.Y * s, v.Y };
}

void encodeXYZ16(const sCIEXYZ& v, uint16_t out[3])
{
    if (v.Y < 0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    auto enc = [](float c) {
        c = std::fmin(std::fmax(c, 0.0f), 1.99996f);
        return uint16_t(c * 32768.0f + 0.5f);
    };
    out[0] = enc(v.X);
    out[1] = enc(v.Y);
    out[2] = enc(v.Z);
}

sCIEXYZ decodeXYZ16(const uint16_t in[3])
{
    constexpr float k = 1.0f / 32768.0f;
    return { in[0] * k, in[1] * k, in[2] * k };
}

void encodeLab16(const sCIELab& v, uint16_t out[3])
{
    const float L = std::fmin(std::fmax(v.L, 0.0f), 100.0f);
    const float a = std::fmin(std::fmax(v.a, -128.0f), 127.9961f);
    const float b = std::fmin(std::fmax(v.b, -128.0f), 127.9961f);
    out[0] = uint16_t(roundHalfAway(L * 652.8f));
    out[1] = uint16_t(roundHalfAway((a + 128.0f) * 256.0f));
    out[2] = uint16_t(roundHalfAway((b + 128.0f) * 256.0f));
}

sCIELab decodeLab16(const uint16_t in[3])
{
    constexpr float k = 1.0f / 256.0f;
    return { in[0] * 0.0015318628f, in[1] * k - 128.0f, in[2] * k - 128.0f };
}

float deltaE(const sCIELab& p, const sCIELab& q)
{
    auto outside = [](float c) { return !(c >= -200.0f && c <= 200.0f); };
    if (p.L < 0 || q.L < 0 || outside(p.a) || outside(p.b) || outside(q.a) || outside(q.b))
        return 65536.0f;
    const float dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

bool invertMatrix3(const sMatrix3& in, sMatrix3& out)
{
    sMatrix3 a = in;
    sMatrix3 b = sMatrix3::identity();
    for (int i = 0; i < 3; ++i) {
        int pivot = i;
        for (int r = i + 1; r < 3; ++r)
            if (std::fabs(a.m[r][i]) > std::fabs(a.m[pivot][i]))
                pivot = r;
        if (pivot != i) {
            std::swap(a.m[pivot], a.m[i]);
            std::swap(b.m[pivot], b.m[i]);
        }
        const float p = a.m[i][i];
        if (!(std::fabs(p) > 1e-6f))
            return false; // singular: the caller's matrix stays as it was

        for (int c = 0; c < 3; ++c) {
            a.m[i][c] /= p;
            b.m[i][c] /= p;
        }
        for (int r = 0; r < 3; ++r) {
            if (r == i)
                continue;
            const float f = a.m[r][i];
            for (int c = 0; c < 3; ++c) {
                a.m[r][c] -= f * a.m[i][c];
                b.m[r][c] -= f * b.m[i][c];
            }
        }
    }
    out = b;
    return true;
}

bool WhitePointFromTemp(sCIExyY& out, int32_t kelvin)
{
    const double T = kelvin, T2 = T * T, T3 = T2 * T;
    double x;
    if (kelvin >= 4000 && kelvin <= 7000)
        x = -4.6070 * (1E9 / T3) + 2.9678 * (1E6 / T2) + 0.09911 * (1E3 / T) + 0.244063;
    else if (kelvin > 7000 && kelvin <= 25000)
        x = -2.0064 * (1E9 / T3) + 1.9018 * (1E6 / T2) + 0.24748 * (1E3 / T) + 0.237040;
    else {
        qCCritical(lcCMM, "WhitePointFromTemp: invalid temperature\n");
        return false;
    }
    const float xf = float(x);
    const float x2 = xf * xf;
    out.x = xf;
    out.y = float(-3.0 * double(x2) + 2.87 * double(xf) - 0.275);
    out.Y = 1.0f;
    return true;
}

} // namespace Qorva::CMM
