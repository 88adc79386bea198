#pragma once
// Colour spaces and one-dimensional tone functions of raw development: the linear ProPhoto working
// space and the sRGB output space relative to XYZ with the D50 white, the sRGB and gamma 1.8
// encodings, the default tone curve, the sampled table the stages apply them through, and the
// chromaticity helpers (xy and XYZ, temperature and tint, Bradford white adaptation).
#include "formats/raw/MatrixDynamic.h"

#include <utility>
#include <vector>

namespace Qorva::DataStorage {

// A function from [0, 1] to [0, 1].
class raw_1d_function {
public:
    virtual ~raw_1d_function() = default;
    virtual bool IsPassThrough() const { return false; }
    virtual double Apply(double x) const = 0;
    // Secant search over [0, 1], at most 30 steps.
    virtual double ApplyInverse(double y) const;
};

class raw_function_GammaEncode_sRGB : public raw_1d_function {
public:
    double Apply(double x) const override;
    double ApplyInverse(double y) const override;
    static const raw_function_GammaEncode_sRGB& Get();
};

class raw_function_GammaEncode_1_8 : public raw_1d_function {
public:
    double Apply(double x) const override;
    double ApplyInverse(double y) const override;
    static const raw_function_GammaEncode_1_8& Get();
};

// The default tone curve: a table of 1025 values over i / 1024 and the table of its inverse.
class raw_tone_curve_acr3_default : public raw_1d_function {
public:
    static constexpr int kEntries = 1025;

    double Apply(double x) const override;
    double ApplyInverse(double y) const override;
    static const raw_tone_curve_acr3_default& Get();

    const std::vector<float>& forwardTable() const { return m_forward; }
    const std::vector<float>& inverseTable() const { return m_inverse; }

private:
    raw_tone_curve_acr3_default();
    std::vector<float> m_forward;
    std::vector<float> m_inverse;
};

// A sampled copy of a function over len intervals (len + 2 entries, the last repeating entry len).
class raw_1d_table {
public:
    explicit raw_1d_table(unsigned len) : m_table(size_t(len) + 2, 0.0f), m_len(len) {}
    virtual ~raw_1d_table() = default;

    void Fill(const raw_1d_function& f);
    // Throws std::runtime_error for an input outside [0, 1] (and NaN). Inline: the tone and
    // encoding stages call it for every element.
    float Interpolate(float x) const
    {
        const float s = float(m_len) * x;
        // NaN and inputs far out of range are refused before the conversion to an integer.
        if (!(s >= 0.0f && s < float(m_len) + 1.0f))
            outOfRange();
        const unsigned i = unsigned(s);
        if (i > m_len)
            outOfRange();
        const float f = s - float(i);
        return (1.0f - f) * m_table[i] + f * m_table[size_t(i) + 1];
    }

    unsigned len() const { return m_len; }
    const std::vector<float>& entries() const { return m_table; }

private:
    [[noreturn]] static void outOfRange();

    std::vector<float> m_table;
    unsigned m_len;
};

using Chromaticity = std::pair<double, double>;

class RawColorSpace {
public:
    virtual ~RawColorSpace() = default;
    virtual const raw_1d_function& EncodingFunction() const = 0;
    // The space's ICC profile: size and bytes, owned by the space.
    virtual bool IccProfile(int& size, const unsigned char*& data) const;

    Matrix toPCS;   // device RGB to XYZ D50
    Matrix fromPCS; // its inverse

protected:
    // Scales the primaries so that device white (1, 1, 1) maps exactly to the D50 white.
    void SetPrimaries(const Matrix& primaries);
};

class ColorSpace_ProPhoto : public RawColorSpace {
public:
    const raw_1d_function& EncodingFunction() const override;
    bool IccProfile(int& size, const unsigned char*& data) const override;
    static const ColorSpace_ProPhoto& Get();

private:
    ColorSpace_ProPhoto();
};

class ColorSpace_sRGB : public RawColorSpace {
public:
    const raw_1d_function& EncodingFunction() const override;
    bool IccProfile(int& size, const unsigned char*& data) const override;
    static const ColorSpace_sRGB& Get();

private:
    ColorSpace_sRGB();
};

extern const Chromaticity D50WhiteXY;
extern const Vector D50WhiteXYZ;

Vector XYToXYZ(Chromaticity xy);
Chromaticity XYZToXY(const Vector& xyz);
// Robertson's method: (temperature in kelvin, tint).
std::pair<double, double> TemperatureFromXY(Chromaticity xy);
// Linear Bradford adaptation from XYZ under the first white to XYZ under the second.
Matrix WhiteAdaptationMatrix(Chromaticity from, Chromaticity to);

} // namespace Qorva::DataStorage
