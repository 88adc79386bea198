#include "formats/raw/RawColorSpace.h"

#include "cmm/cProfile.h"
#include "cmm/sCurve.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Qorva::DataStorage {

const Chromaticity D50WhiteXY = { 0.3457, 0.3585 };
const Vector D50WhiteXYZ = XYToXYZ(D50WhiteXY);

namespace {
// Linear Bradford cone responses.
const Matrix& bradford()
{
    static const Matrix mb = { { 0.8951, 0.2664, -0.1614 }, { -0.7502, 1.7135, 0.0367 }, { 0.0389, -0.0685, 1.0296 } };
    return mb;
}

QByteArray profileBytes(const CMM::cProfile::ptr_t& profile)
{
    QByteArray bytes;
    if (!profile)
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    if (!profile->write(stream))
        bytes.clear();
    return bytes;
}

bool giveProfile(const QByteArray& bytes, int& size, const unsigned char*& data)
{
    size = int(bytes.size());
    data = size > 0 ? reinterpret_cast<const unsigned char*>(bytes.constData()) : nullptr;
    return size > 0;
}
} // namespace

// --- transfer functions -------------------------------------------------------------------------

double raw_1d_function::ApplyInverse(double y) const
{
    double p0 = 0.0, q0 = Apply(0.0);
    double p1 = 1.0, q1 = Apply(1.0);
    for (int i = 0; i < 30; ++i) {
        if (std::fabs(q1 - q0) < 1e-10)
            break;
        const double p2 = std::clamp(p1 + (y - q1) * (p1 - p0) / (q1 - q0), 0.0, 1.0);
        const double q2 = Apply(p2);
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
    }
    return p1;
}

double raw_function_GammaEncode_sRGB::Apply(double x) const
{
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 0.4166666666666667) - 0.055;
}

double raw_function_GammaEncode_sRGB::ApplyInverse(double y) const
{
    return y <= 0.040449936 ? y * 0.07739938080495357 : std::pow((y + 0.055) * 0.9478672985781991, 2.4);
}

const raw_function_GammaEncode_sRGB& raw_function_GammaEncode_sRGB::Get()
{
    static const raw_function_GammaEncode_sRGB f;
    return f;
}

namespace {
constexpr double kKnee = 0.00082118790552;
constexpr double kKneeValue = 0.019310851;
} // namespace

double raw_function_GammaEncode_1_8::Apply(double x) const
{
    if (x > kKnee)
        return std::pow(x, 0.5555555555555556);
    // Hermite segment from (0, 0), slope 32, to (K, V), slope 13.064306598.
    const double b = x / kKnee;
    const double c = (kKnee - x) / kKnee;
    return c * c * (0.02627801297664 * b) + b * b * (kKneeValue * (2.0 - b + c) - 0.010728250572282737 * c);
}

double raw_function_GammaEncode_1_8::ApplyInverse(double y) const
{
    if (y > 0.0 && y < kKneeValue)
        return raw_1d_function::ApplyInverse(y);
    return std::pow(y, 1.8);
}

const raw_function_GammaEncode_1_8& raw_function_GammaEncode_1_8::Get()
{
    static const raw_function_GammaEncode_1_8 f;
    return f;
}

namespace {
// Points of the default tone curve: index i of x = i / 1024, the curve there and its inverse there.
struct ToneRow {
    int i;
    double forward, inverse;
};
constexpr ToneRow kToneRows[] = {
    { 0, 0.00000, 0.00000 }, { 1, 0.00078, 0.00121 }, { 2, 0.00160, 0.00237 }, { 3, 0.00242, 0.00362 },
    { 4, 0.00314, 0.00496 }, { 32, 0.04002, 0.02631 }, { 64, 0.10433, 0.04292 }, { 96, 0.17901, 0.05774 },
    { 128, 0.25961, 0.07152 }, { 160, 0.33531, 0.08459 }, { 192, 0.40389, 0.09710 }, { 224, 0.46551, 0.10917 },
    { 256, 0.52069, 0.12122 }, { 288, 0.57007, 0.13365 }, { 320, 0.61436, 0.14652 }, { 352, 0.65426, 0.15992 },
    { 384, 0.69035, 0.17393 }, { 416, 0.72309, 0.18864 }, { 448, 0.75289, 0.20412 }, { 480, 0.78006, 0.22049 },
    { 512, 0.80486, 0.23787 }, { 544, 0.82753, 0.25639 }, { 576, 0.84825, 0.27623 }, { 608, 0.86720, 0.29754 },
    { 640, 0.88453, 0.32053 }, { 672, 0.90035, 0.34540 }, { 704, 0.91478, 0.37242 }, { 736, 0.92792, 0.40193 },
    { 768, 0.93986, 0.43434 }, { 800, 0.95067, 0.47019 }, { 832, 0.96042, 0.51023 }, { 864, 0.96919, 0.55548 },
    { 896, 0.97702, 0.60748 }, { 928, 0.98398, 0.66868 }, { 960, 0.99009, 0.74360 }, { 992, 0.99542, 0.84210 },
    { 1024, 1.00000, 1.00000 },
};

// A monotone cubic (Fritsch-Carlson) through points of rising x and y.
class MonotoneCurve {
public:
    explicit MonotoneCurve(std::vector<std::pair<double, double>> points) : m_p(std::move(points))
    {
        const size_t n = m_p.size();
        std::vector<double> secant(n - 1);
        for (size_t k = 0; k + 1 < n; ++k)
            secant[k] = (m_p[k + 1].second - m_p[k].second) / (m_p[k + 1].first - m_p[k].first);
        m_slope.assign(n, 0.0);
        m_slope[0] = secant[0];
        m_slope[n - 1] = secant[n - 2];
        for (size_t k = 1; k + 1 < n; ++k)
            m_slope[k] = (secant[k - 1] * secant[k] <= 0.0) ? 0.0 : (secant[k - 1] + secant[k]) / 2.0;
        for (size_t k = 0; k + 1 < n; ++k) {
            if (secant[k] == 0.0) {
                m_slope[k] = m_slope[k + 1] = 0.0;
                continue;
            }
            const double a = m_slope[k] / secant[k], b = m_slope[k + 1] / secant[k];
            const double h = a * a + b * b;
            if (h > 9.0) {
                const double t = 3.0 / std::sqrt(h);
                m_slope[k] = t * a * secant[k];
                m_slope[k + 1] = t * b * secant[k];
            }
        }
    }

    double operator()(double x) const
    {
        const auto it = std::upper_bound(m_p.begin(), m_p.end(), x,
                                         [](double v, const std::pair<double, double>& p) { return v < p.first; });
        size_t k = size_t(std::clamp<std::ptrdiff_t>(it - m_p.begin() - 1, 0, std::ptrdiff_t(m_p.size()) - 2));
        const double x0 = m_p[k].first, x1 = m_p[k + 1].first, h = x1 - x0;
        const double t = (x - x0) / h;
        const double t2 = t * t, t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * m_p[k].second + (t3 - 2 * t2 + t) * h * m_slope[k]
             + (-2 * t3 + 3 * t2) * m_p[k + 1].second + (t3 - t2) * h * m_slope[k + 1];
    }

private:
    std::vector<std::pair<double, double>> m_p;
    std::vector<double> m_slope;
};
} // namespace

raw_tone_curve_acr3_default::raw_tone_curve_acr3_default()
{
    // The curve runs through the given rows of both tables: (i / 1024, forward) and (inverse, i / 1024).
    std::vector<std::pair<double, double>> points;
    for (const ToneRow& row : kToneRows) {
        points.emplace_back(row.i / 1024.0, row.forward);
        if (row.i != 0 && row.i != 1024)
            points.emplace_back(row.inverse, row.i / 1024.0);
    }
    std::sort(points.begin(), points.end());
    const MonotoneCurve curve(std::move(points));

    m_forward.resize(kEntries);
    m_inverse.resize(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const double x = i / 1024.0;
        m_forward[size_t(i)] = float(curve(x));
        // The curve rises, so its inverse at y is found by halving [0, 1].
        double lo = 0.0, hi = 1.0;
        for (int step = 0; step < 60; ++step) {
            const double mid = 0.5 * (lo + hi);
            (curve(mid) < x ? lo : hi) = mid;
        }
        m_inverse[size_t(i)] = float(0.5 * (lo + hi));
    }
    m_forward.front() = m_inverse.front() = 0.0f;
    m_forward.back() = m_inverse.back() = 1.0f;
}

namespace {
// Single-precision lookup; the index is clamped, the fraction is not, so the end segments extend.
double lookup(const std::vector<float>& table, double x)
{
    const float s = float(x) * 1024.0f;
    const int i = std::clamp(int(s), 0, 1023);
    const float f = s - float(i);
    return (1.0f - f) * table[size_t(i)] + f * table[size_t(i) + 1];
}
} // namespace

double raw_tone_curve_acr3_default::Apply(double x) const
{
    return lookup(m_forward, x);
}

double raw_tone_curve_acr3_default::ApplyInverse(double y) const
{
    return lookup(m_inverse, y);
}

const raw_tone_curve_acr3_default& raw_tone_curve_acr3_default::Get()
{
    static const raw_tone_curve_acr3_default f;
    return f;
}

// --- sampled table ------------------------------------------------------------------------------

void raw_1d_table::Fill(const raw_1d_function& f)
{
    for (unsigned i = 0; i <= m_len; ++i)
        m_table[i] = float(f.Apply((1.0 / m_len) * i));
    m_table[size_t(m_len) + 1] = m_table[m_len];
}

void raw_1d_table::outOfRange()
{
    throw std::runtime_error("raw_1d_table::Interpolate parameter out of range");
}

// --- colour spaces ------------------------------------------------------------------------------

bool RawColorSpace::IccProfile(int& size, const unsigned char*& data) const
{
    size = 0;
    data = nullptr;
    return false;
}

void RawColorSpace::SetPrimaries(const Matrix& primaries)
{
    const Vector w1 = primaries * Vector{ 1.0, 1.0, 1.0 };
    const Vector& w2 = D50WhiteXYZ;
    const Matrix s = Diagonal({ w2[0] / w1[0], w2[1] / w1[1], w2[2] / w1[2] });
    toPCS = s * primaries;
    fromPCS = Invert(toPCS);
}

ColorSpace_ProPhoto::ColorSpace_ProPhoto()
{
    SetPrimaries({ { 0.7977, 0.1352, 0.0313 }, { 0.2880, 0.7119, 0.0001 }, { 0.0000, 0.0000, 0.8249 } });
}

const raw_1d_function& ColorSpace_ProPhoto::EncodingFunction() const
{
    return raw_function_GammaEncode_1_8::Get();
}

bool ColorSpace_ProPhoto::IccProfile(int& size, const unsigned char*& data) const
{
    // ProPhoto (ROMM) RGB as our colour engine builds it: D50 white, the ROMM primaries, gamma 1.8.
    static const QByteArray bytes = [] {
        const CMM::sCIExyY white = { 0.3457f, 0.3585f, 1.0f };
        const CMM::sCIExyY primaries[3] = { { 0.7347f, 0.2653f, 1.0f }, { 0.1596f, 0.8404f, 1.0f },
                                            { 0.0366f, 0.0001f, 1.0f } };
        const float gamma[1] = { 1.8f };
        CMM::sCurve curves[3];
        CMM::buildParametricCurve(curves[0], 1024, 1, gamma);
        curves[1] = curves[0];
        curves[2] = curves[0];
        CMM::cProfile::ptr_t p = CMM::createRGBProfile(&white, primaries, curves);
        if (p)
            p->setTag(CMM::iccSig("desc"), QStringLiteral("ProPhoto RGB"));
        return profileBytes(p);
    }();
    return giveProfile(bytes, size, data);
}

const ColorSpace_ProPhoto& ColorSpace_ProPhoto::Get()
{
    static const ColorSpace_ProPhoto space;
    return space;
}

ColorSpace_sRGB::ColorSpace_sRGB()
{
    SetPrimaries({ { 0.4361, 0.3851, 0.1431 }, { 0.2225, 0.7169, 0.0606 }, { 0.0139, 0.0971, 0.7141 } });
}

const raw_1d_function& ColorSpace_sRGB::EncodingFunction() const
{
    return raw_function_GammaEncode_sRGB::Get();
}

bool ColorSpace_sRGB::IccProfile(int& size, const unsigned char*& data) const
{
    static const QByteArray bytes = profileBytes(CMM::createSRGBProfile());
    return giveProfile(bytes, size, data);
}

const ColorSpace_sRGB& ColorSpace_sRGB::Get()
{
    static const ColorSpace_sRGB space;
    return space;
}

// --- chromaticity -------------------------------------------------------------------------------

Vector XYToXYZ(Chromaticity xy)
{
    double x = std::clamp(xy.first, 1e-6, 0.999999);
    double y = std::clamp(xy.second, 1e-6, 0.999999);
    if (x + y > 0.999999) {
        const double s = 0.999999 / (x + y);
        x *= s;
        y *= s;
    }
    return { x / y, 1.0, (1.0 - x - y) / y };
}

Chromaticity XYZToXY(const Vector& xyz)
{
    const double s = xyz.size() >= 3 ? xyz[0] + xyz[1] + xyz[2] : 0.0;
    if (s > 0.0)
        return { xyz[0] / s, xyz[1] / s };
    return D50WhiteXY;
}

namespace {
// Isotemperature lines: r in reciprocal megakelvin, (u, v) on the Planckian locus, slope t. Not
// the colour engine's table: the line at 325 has u = 0.24702 here, as camera calibrations use it.
struct IsoTemperature {
    double r, u, v, t;
};
constexpr IsoTemperature kIsoLines[31] = {
    { 0, 0.18006, 0.26352, -0.24341 },   { 10, 0.18066, 0.26589, -0.25479 },  { 20, 0.18133, 0.26846, -0.26876 },
    { 30, 0.18208, 0.27119, -0.28539 },  { 40, 0.18293, 0.27407, -0.30470 },  { 50, 0.18388, 0.27709, -0.32675 },
    { 60, 0.18494, 0.28021, -0.35156 },  { 70, 0.18611, 0.28342, -0.37915 },  { 80, 0.18740, 0.28668, -0.40955 },
    { 90, 0.18880, 0.28997, -0.44278 },  { 100, 0.19032, 0.29326, -0.47888 }, { 125, 0.19462, 0.30141, -0.58204 },
    { 150, 0.19962, 0.30921, -0.70471 }, { 175, 0.20525, 0.31647, -0.84901 }, { 200, 0.21142, 0.32312, -1.0182 },
    { 225, 0.21807, 0.32909, -1.2168 },  { 250, 0.22511, 0.33439, -1.4512 },  { 275, 0.23247, 0.33904, -1.7298 },
    { 300, 0.24010, 0.34308, -2.0637 },  { 325, 0.24702, 0.34655, -2.4681 },  { 350, 0.25591, 0.34951, -2.9641 },
    { 375, 0.26400, 0.35200, -3.5814 },  { 400, 0.27218, 0.35407, -4.3633 },  { 425, 0.28039, 0.35577, -5.3762 },
    { 450, 0.28863, 0.35714, -6.7262 },  { 475, 0.29685, 0.35823, -8.5955 },  { 500, 0.30505, 0.35907, -11.324 },
    { 525, 0.31320, 0.35968, -15.628 },  { 550, 0.32129, 0.36011, -23.325 },  { 575, 0.32931, 0.36038, -40.770 },
    { 600, 0.33724, 0.36051, -116.45 },
};
} // namespace

std::pair<double, double> TemperatureFromXY(Chromaticity xy)
{
    const double x = xy.first, y = xy.second;
    const double den = 1.5 - x + 6.0 * y;
    const double u = 2.0 * x / den, v = 3.0 * y / den;
    double lastD = 0.0, lastDu = 0.0, lastDv = 0.0;
    int i = 1;
    double d = 0.0, du = 0.0, dv = 0.0;
    for (;; ++i) {
        const IsoTemperature& line = kIsoLines[i];
        const double len = std::sqrt(1.0 + line.t * line.t);
        du = 1.0 / len;
        dv = line.t / len;
        d = (v - line.v) * du - (u - line.u) * dv;
        if (d <= 0.0 || i == 30)
            break;
        lastD = d;
        lastDu = du;
        lastDv = dv;
    }
    double w = 0.0;
    if (i != 1) {
        const double dPrime = d > 0.0 ? 0.0 : -d;
        w = dPrime / (dPrime + lastD);
    }
    const IsoTemperature& a = kIsoLines[i - 1];
    const IsoTemperature& b = kIsoLines[i];
    const double temperature = 1e6 / (a.r * w + b.r * (1.0 - w));
    const double uu = u - (a.u * w + b.u * (1.0 - w));
    const double vv = v - (a.v * w + b.v * (1.0 - w));
    double ddu = du * (1.0 - w) + lastDu * w;
    double ddv = dv * (1.0 - w) + lastDv * w;
    const double len = std::sqrt(ddu * ddu + ddv * ddv);
    if (len > 0.0) {
        ddu /= len;
        ddv /= len;
    }
    const double tint = (uu * ddu + vv * ddv) * -3000.0;
    return { temperature, tint };
}

Matrix WhiteAdaptationMatrix(Chromaticity from, Chromaticity to)
{
    const Matrix& mb = bradford();
    Vector c1 = mb * XYToXYZ(from);
    Vector c2 = mb * XYToXYZ(to);
    Vector a(3);
    for (size_t k = 0; k < 3; ++k) {
        c1[k] = std::max(c1[k], 0.0);
        c2[k] = std::max(c2[k], 0.0);
        a[k] = std::clamp(c1[k] > 0.0 ? c2[k] / c1[k] : 10.0, 0.1, 10.0);
    }
    return Invert(mb) * Diagonal(a) * mb;
}

} // namespace Qorva::DataStorage
