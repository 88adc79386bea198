#pragma once
// Colorimetric vocabulary shared by the whole colour engine: XYZ, xyY and Lab values, the D50
// connection-space white, 16-bit encodings, colour differences, 3 x 3 matrices and colour-space codes.
#include <QLoggingCategory>
#include <QMetaType>
#include <cstdint>

namespace Qorva::CMM {

const QLoggingCategory& lcCMM();

struct sCIEXYZ { float X = 0, Y = 0, Z = 0; };
struct sCIExyY { float x = 0, y = 0, Y = 0; };
struct sCIELab { float L = 0, a = 0, b = 0; };

// Row-major 3 x 3 float matrix.
struct sMatrix3 {
    float m[3][3] = {};
    static sMatrix3 identity();
    sCIEXYZ apply(const sCIEXYZ& v) const;
    bool operator==(const sMatrix3&) const = default;
};

inline constexpr sCIEXYZ kD50 { 0.9642f, 1.0f, 0.8249f };

constexpr uint32_t iccSig(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8)
        | uint32_t(uint8_t(s[3]));
}

// Half away from zero, then toward zero: the engine's one rounding rule.
inline float roundHalfAway(float v)
{
    if (!(v > -4e18f && v < 4e18f))
        return v; // not a number, or too large to have a fraction
    return v >= 0 ? float(int64_t(v + 0.5f)) : float(int64_t(v - 0.5f));
}
// Rounds half away from zero into a signed 32-bit value, saturating; NaN gives 0.
inline int32_t roundToInt32(double v)
{
    if (!(v == v))
        return 0;
    v = v >= 0 ? v + 0.5 : v - 0.5;
    return v >= 2147483647.0 ? 2147483647 : (v <= -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(v));
}
// Rounds half away from zero and clamps to 0..0xFFFF; NaN gives 0.
inline uint16_t roundToWord(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 65534.5f)
        return 0xFFFF;
    return uint16_t(v + 0.5f);
}

int colorSpaceCode(uint32_t signature);
int channelsOfSpace(uint32_t signature);
int endPointsOfSpace(uint32_t signature, const uint16_t** white = nullptr, const uint16_t** black = nullptr);

float cubeRoot(float t);
sCIELab xyzToLab(const sCIEXYZ& xyz);
sCIEXYZ labToXYZ(const sCIELab& lab);
sCIEXYZ xyYToXYZ(const sCIExyY& v);
sCIExyY xyzToxyY(const sCIEXYZ& v);

void encodeXYZ16(const sCIEXYZ& v, uint16_t out[3]);
sCIEXYZ decodeXYZ16(const uint16_t in[3]);
void encodeLab16(const sCIELab& v, uint16_t out[3]);
sCIELab decodeLab16(const uint16_t in[3]);

float deltaE(const sCIELab& a, const sCIELab& b);
bool invertMatrix3(const sMatrix3& a, sMatrix3& out);
bool WhitePointFromTemp(sCIExyY& out, int32_t kelvin);

} // namespace Qorva::CMM

Q_DECLARE_METATYPE(Qorva::CMM::sCIELab)
