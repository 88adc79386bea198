#include "cmm/CmykInkModel.h"

#include "cmm/ColorMath.h"
#include "cmm/cLUT.h"

#include <algorithm>
#include <array>
#include <cmath>

// The printing model of the built-in CMYK profile: four process inks on a slightly warm coated paper.
//
// Light is followed in three broad bands (long, middle and short wavelengths, the red, green and blue
// thirds of the spectrum). Each ink has an optical density per band; the inks of a combination add
// their densities (Beer's law), each scaled by its dot area after dot gain, a(v) = v^0.8 (about 14 %
// gain at 50 %). A printed surface never goes fully black: a share s = 2 % of the light comes back
// from the top surface whatever is printed. The reflectance of a band is
//     R = paper x (s + (1 - s) x 10^-(sum of a(ink) x density)),
// the three band reflectances are taken as linear sRGB primaries and turned into XYZ under D50 with
// the Bradford-adapted sRGB matrix, and the result is expressed relative to the paper (paper = D50
// white), then as CIE Lab. The figures:
//
//     band densities   long   middle  short
//     cyan             1.35   0.45    0.18
//     magenta          0.10   1.40    0.60
//     yellow           0.02   0.10    1.00
//     black            1.55   1.55    1.50
//     paper reflectance 0.90  0.90    0.86
//
// The separation (Lab to CMYK) solves the model: black follows the grey component of the colour, a
// = min(c, m, y) of the black-free solution, through k = ((a - 0.3) / 0.7)^1.3 above 0.3 (none
// below), and cyan, magenta and yellow are then found again with that black, each within 0..1,
// by damped Gauss-Newton on the Lab difference. Total ink stays below 320 %: where it would not, the
// three colour inks are scaled down together. A colour outside what the inks can print gets the
// nearest printable one in Lab.

namespace Qorva::CMM {

namespace {

struct Ink
{
    double density[3];
};

constexpr Ink Cyan{{1.35, 0.45, 0.18}};
constexpr Ink Magenta{{0.10, 1.40, 0.60}};
constexpr Ink Yellow{{0.02, 0.10, 1.00}};
constexpr Ink Black{{1.55, 1.55, 1.50}};
constexpr double Paper[3] = {0.90, 0.90, 0.86};
constexpr double Surface = 0.02;
constexpr double GainExponent = 0.8;
constexpr double TotalInkLimit = 3.2;

double dotArea(double v) { return v <= 0.0 ? 0.0 : std::pow(std::min(v, 1.0), GainExponent); }

std::array<double, 3> bandXYZ(const double R[3])
{
    return {0.4360747 * R[0] + 0.3850649 * R[1] + 0.1430804 * R[2],
            0.2225045 * R[0] + 0.7168786 * R[1] + 0.0606169 * R[2],
            0.0139322 * R[0] + 0.0971045 * R[1] + 0.7141733 * R[2]};
}

std::array<double, 3> absoluteXYZ(double c, double m, double y, double k)
{
    const double a[4] = {dotArea(c), dotArea(m), dotArea(y), dotArea(k)};
    const Ink* inks[4] = {&Cyan, &Magenta, &Yellow, &Black};
    double R[3];
    for (int b = 0; b < 3; ++b) {
        double d = 0.0;
        for (int i = 0; i < 4; ++i)
            d += a[i] * inks[i]->density[b];
        R[b] = Paper[b] * (Surface + (1.0 - Surface) * std::pow(10.0, -d));
    }
    return bandXYZ(R);
}

double labF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }

std::array<double, 3> modelLab(double c, double m, double y, double k)
{
    static const std::array<double, 3> paper = absoluteXYZ(0, 0, 0, 0);
    const std::array<double, 3> xyz = absoluteXYZ(c, m, y, k);
    // Relative to the paper: the paper becomes the D50 white, so the ratios are those to the paper.
    const double fx = labF(xyz[0] / paper[0]), fy = labF(xyz[1] / paper[1]), fz = labF(xyz[2] / paper[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double distance2(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// Cyan, magenta and yellow for a target with black k fixed: damped Gauss-Newton within 0..1.
std::array<double, 3> solveColourInks(const std::array<double, 3>& target, double k, std::array<double, 3> x)
{
    double lambda = 1e-3;
    double err = distance2(modelLab(x[0], x[1], x[2], k), target);
    for (int iteration = 0; iteration < 60 && err > 1e-8; ++iteration) {
        const std::array<double, 3> at = modelLab(x[0], x[1], x[2], k);
        double J[3][3];
        for (int j = 0; j < 3; ++j) {
            std::array<double, 3> step = x;
            const double h = step[j] > 0.5 ? -1e-4 : 1e-4;
            step[j] += h;
            const std::array<double, 3> moved = modelLab(step[0], step[1], step[2], k);
            for (int i = 0; i < 3; ++i)
                J[i][j] = (moved[i] - at[i]) / h;
        }
        // (J^T J + lambda diag) dx = J^T (target - at)
        double A[3][3], g[3];
        for (int r = 0; r < 3; ++r) {
            g[r] = 0.0;
            for (int i = 0; i < 3; ++i)
                g[r] += J[i][r] * (target[i] - at[i]);
            for (int c = 0; c < 3; ++c) {
                A[r][c] = 0.0;
                for (int i = 0; i < 3; ++i)
                    A[r][c] += J[i][r] * J[i][c];
            }
            A[r][r] *= 1.0 + lambda;
            A[r][r] += 1e-12;
        }
        // Cramer's rule on the 3 x 3 system.
        const auto det = [](const double M[3][3]) {
            return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0])
                   + M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
        };
        const double D = det(A);
        if (std::abs(D) < 1e-30)
            break;
        std::array<double, 3> next = x;
        for (int j = 0; j < 3; ++j) {
            double Mj[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    Mj[r][c] = c == j ? g[r] : A[r][c];
            next[j] = std::clamp(x[j] + det(Mj) / D, 0.0, 1.0);
        }
        const double nextErr = distance2(modelLab(next[0], next[1], next[2], k), target);
        if (nextErr < err) {
            x = next;
            err = nextErr;
            lambda = std::max(lambda * 0.3, 1e-7);
        } else {
            lambda *= 10.0;
            if (lambda > 1e6)
                break;
        }
    }
    return x;
}

std::array<double, 4> separate(const std::array<double, 3>& lab)
{
    const std::array<double, 3> start{0.3, 0.3, 0.3};
    const std::array<double, 3> free = solveColourInks(lab, 0.0, start);
    const double grey = std::min({free[0], free[1], free[2]});
    const double k = grey > 0.3 ? std::pow((grey - 0.3) / 0.7, 1.3) : 0.0;
    std::array<double, 3> cmy = k > 0.0 ? solveColourInks(lab, k, free) : free;
    const double total = cmy[0] + cmy[1] + cmy[2] + k;
    if (total > TotalInkLimit) {
        const double scale = (TotalInkLimit - k) / (cmy[0] + cmy[1] + cmy[2]);
        for (double& v : cmy)
            v *= scale;
    }
    return {cmy[0], cmy[1], cmy[2], k};
}

// Lab in the version 2 16-bit encoding of lut16 tables: L 0..100 as 0..0xFF00, a and b -128..127.996
// as 0..0xFFFF with 0 at 0x8000.
uint16_t encode(double v, double scale, double offset)
{
    return uint16_t(std::clamp(std::lround((v + offset) * scale), 0L, 65535L));
}

int sampleForward(const uint16_t* in, uint16_t* out, void*)
{
    const std::array<double, 3> lab =
        modelLab(in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0);
    out[0] = encode(lab[0], 652.80, 0.0);
    out[1] = encode(lab[1], 256.0, 128.0);
    out[2] = encode(lab[2], 256.0, 128.0);
    return 1;
}

int sampleReverse(const uint16_t* in, uint16_t* out, void*)
{
    const std::array<double, 3> lab{in[0] / 652.80, in[1] / 256.0 - 128.0, in[2] / 256.0 - 128.0};
    const std::array<double, 4> cmyk = separate(lab);
    for (int i = 0; i < 4; ++i)
        out[i] = encode(cmyk[std::size_t(i)], 65535.0, 0.0);
    return 1;
}

} // namespace

sCIELab inkModelLab(double c, double m, double y, double k)
{
    const std::array<double, 3> lab = modelLab(c, m, y, k);
    return {float(lab[0]), float(lab[1]), float(lab[2])};
}

cProfile::ptr_t buildInkModelCMYKProfile()
{
    cProfile::ptr_t p(new cProfile);
    p->version = 0x02100000;
    p->deviceClass = iccSig("prtr");
    p->colorSpace = iccSig("CMYK");
    p->pcs = iccSig("Lab ");
    p->renderingIntent = 0;
    p->created = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    p->setTag(iccSig("desc"), QStringLiteral("Hushwright CMYK (ink model)"));
    p->setTag(iccSig("cprt"), QStringLiteral("No copyright, use freely"));
    // The media white in absolute XYZ: the paper.
    const std::array<double, 3> paper = absoluteXYZ(0, 0, 0, 0);
    p->setTagValue(iccSig("wtpt"), sCIEXYZ{float(paper[0]), float(paper[1]), float(paper[2])});

    cLUT forward(9, 4, 3, false);
    forward.Sample(&sampleForward, nullptr, 0);
    cLUT reverse(17, 3, 4, true);
    reverse.Sample(&sampleReverse, nullptr, 0);
    for (uint32_t sig : {iccSig("A2B0"), iccSig("A2B1"), iccSig("A2B2")})
        p->setTag(sig, forward);
    for (uint32_t sig : {iccSig("B2A0"), iccSig("B2A1"), iccSig("B2A2")})
        p->setTag(sig, reverse);
    return p;
}

} // namespace Qorva::CMM
