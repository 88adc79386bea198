#include "cmm/Adaptation.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace Qorva::CMM {

const sMatrix3 kBradford = { { { 0.8951f, 0.2664f, -0.1614f }, { -0.7502f, 1.7135f, 0.0367f }, { 0.0389f, -0.0685f, 1.0296f } } };

sMatrix3 multiplyMatrix3(const sMatrix3& a, const sMatrix3& b)
{
    sMatrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

bool adaptationMatrix(sMatrix3& result, const sCIEXYZ& src, const sCIEXYZ& dst, const sMatrix3* cone)
{
    const sMatrix3& C = cone ? *cone : kBradford;
    sMatrix3 Ci;
    if (!invertMatrix3(C, Ci))
        return false;
    const sCIEXYZ cs = C.apply(src), cd = C.apply(dst);
    sMatrix3 D;
    D.m[0][0] = cd.X / cs.X;
    D.m[1][1] = cd.Y / cs.Y;
    D.m[2][2] = cd.Z / cs.Z;
    result = multiplyMatrix3(Ci, multiplyMatrix3(D, C));
    return true;
}

bool adaptXYZ(sCIEXYZ& result, const sCIEXYZ& sourceWhite, const sCIEXYZ& destinationWhite, const sCIEXYZ& value)
{
    sMatrix3 a;
    if (!adaptationMatrix(a, sourceWhite, destinationWhite))
        return false;
    result = a.apply(value);
    return true;
}

bool adaptMatrixToD50(sMatrix3& m, const sCIExyY& sourceWhite)
{
    sMatrix3 a;
    if (!adaptationMatrix(a, xyYToXYZ(sourceWhite), kD50))
        return false;
    m = multiplyMatrix3(a, m);
    return true;
}

bool rgbToXYZMatrix(sMatrix3& result, const sCIExyY& w, const sCIExyY p[3])
{
    sMatrix3 P;
    for (int c = 0; c < 3; ++c) {
        P.m[0][c] = p[c].x;
        P.m[1][c] = p[c].y;
        P.m[2][c] = 1.0f - p[c].x - p[c].y;
    }
    sMatrix3 Pi;
    if (!invertMatrix3(P, Pi))
        return false;
    const sCIEXYZ S = Pi.apply({ w.x / w.y, 1.0f, (1.0f - w.x - w.y) / w.y });
    const float s[3] = { S.X, S.Y, S.Z };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            P.m[r][c] *= s[c];
    result = P;
    return true;
}

int fillTemperatureWhitePoints(sNamedWhitePoint* entries)
{
    for (int i = 0; i < 110; ++i) {
        std::snprintf(entries[i].name, sizeof(entries[i].name), "D%d", i + 40);
        entries[i].white = {};
        WhitePointFromTemp(entries[i].white, 4000 + 100 * i);
    }
    return 110;
}

namespace {
// Robertson's isotemperature lines: reciprocal megakelvin, u, v, slope.
struct Isotemp { double mired, u, v, t; };
constexpr Isotemp kRobertson[31] = {
    { 0, 0.18006, 0.26352, -0.24341 }, { 10, 0.18066, 0.26589, -0.25479 }, { 20, 0.18133, 0.26846, -0.26876 },
    { 30, 0.18208, 0.27119, -0.28539 }, { 40, 0.18293, 0.27407, -0.30470 }, { 50, 0.18388, 0.27709, -0.32675 },
    { 60, 0.18494, 0.28021, -0.35156 }, { 70, 0.18611, 0.28342, -0.37915 }, { 80, 0.18740, 0.28668, -0.40955 },
    { 90, 0.18880, 0.28997, -0.44278 }, { 100, 0.19032, 0.29326, -0.47888 }, { 125, 0.19462, 0.30141, -0.58204 },
    { 150, 0.19962, 0.30921, -0.70471 }, { 175, 0.20525, 0.31647, -0.84901 }, { 200, 0.21142, 0.32312, -1.0182 },
    { 225, 0.21807, 0.32909, -1.2168 }, { 250, 0.22511, 0.33439, -1.4512 }, { 275, 0.23247, 0.33904, -1.7298 },
    { 300, 0.24010, 0.34308, -2.0637 }, { 325, 0.24792, 0.34655, -2.4681 }, { 350, 0.25591, 0.34951, -2.9641 },
    { 375, 0.26400, 0.35200, -3.5814 }, { 400, 0.27218, 0.35407, -4.3633 }, { 425, 0.28039, 0.35577, -5.3762 },
    { 450, 0.28863, 0.35714, -6.7262 }, { 475, 0.29685, 0.35823, -8.5955 }, { 500, 0.30505, 0.35907, -11.324 },
    { 525, 0.31320, 0.35968, -15.628 }, { 550, 0.32129, 0.36011, -23.325 }, { 575, 0.32931, 0.36038, -40.770 },
    { 600, 0.33724, 0.36051, -116.45 },
};

const std::vector<sNamedWhitePoint>& namedWhitePoints()
{
    static const std::vector<sNamedWhitePoint> list = [] {
        std::vector<sNamedWhitePoint> l = { { "D65 (daylight)", { 0.3127f, 0.3291f, 1.0f } },
            { "CIE illuminant A", { 0.4476f, 0.4074f, 1.0f } }, { "CIE illuminant C", { 0.3101f, 0.3162f, 1.0f } } };
        l.resize(3 + 110);
        fillTemperatureWhitePoints(l.data() + 3);
        return l;
    }();
    return list;
}
} // namespace

double temperatureFromWhitePoint(const sCIExyY& xy)
{
    const double x = xy.x, y = xy.y;
    const double den = -x + 6.0 * y + 1.5;
    const double u = 2.0 * x / den, v = 3.0 * y / den;
    double previous = 0;
    for (int j = 0; j < 31; ++j) {
        const Isotemp& e = kRobertson[j];
        const double d = ((v - e.v) - (u - e.u) * e.t) / std::sqrt(1.0 + e.t * e.t);
        if (j > 0 && previous / d < 0) {
            const double m = kRobertson[j - 1].mired + (e.mired - kRobertson[j - 1].mired) * previous / (previous - d);
            return 1000000.0 / m;
        }
        previous = d;
    }
    return -1;
}

QString whitePointName(const sCIExyY& xy)
{
    for (const auto& e : namedWhitePoints()) {
        const float dx = xy.x - e.white.x, dy = xy.y - e.white.y;
        if (dx * dx + dy * dy <= 5e-6f)
            return QString::fromLatin1(e.name);
    }
    const double t = temperatureFromWhitePoint(xy);
    if (t > 0)
        return QStringLiteral("%1K").arg(qint64(t + 0.5));
    return QString();
}

} // namespace Qorva::CMM
