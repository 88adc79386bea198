#include "cmm/sCurve.h"

#include "cmm/ColorMath.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Qorva::CMM {

sCurve& sCurve::operator=(const sCurve& other)
{
    if (this == &other)
        return *this;
    checksum = other.checksum;
    type = other.type;
    if (other.type != 0)
        std::memcpy(params, other.params, sizeof(params));
    table = other.table;
    return *this;
}

void sCurve::swap(sCurve& other)
{
    std::swap(checksum, other.checksum);
    const int32_t mine = type, theirs = other.type;
    std::swap(type, other.type);
    float keepMine[10], keepTheirs[10];
    std::memcpy(keepMine, params, sizeof(params));
    std::memcpy(keepTheirs, other.params, sizeof(params));
    if (theirs != 0)
        std::memcpy(params, keepTheirs, sizeof(params));
    if (mine != 0)
        std::memcpy(other.params, keepMine, sizeof(params));
    table.swap(other.table);
}

namespace {
// Plain polynomial division over the bits, most significant bit of each byte first.
struct BitCrc {
    uint32_t reg = 0xFFFFFFFFu;
    void byte(uint8_t b)
    {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = reg & 0x80000000u;
            reg = (reg << 1) | ((b >> bit) & 1u);
            if (top)
                reg ^= 0x04C11DB7u;
        }
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            byte(uint8_t(v >> (8 * i)));
    }
};

float parametricValue(int32_t type, const float* P, float x)
{
    const float g = P[0], a = P[1], b = P[2], c = P[3], d = P[4], e = P[5], f = P[6];
    switch (type) {
    case 1: return std::pow(x, g);
    case 2: return (x >= -b / a && a * x + b > 0) ? std::pow(a * x + b, g) : 0.0f;
    case 3: return x < -b / a ? c : std::pow(a * x + b, g) + c;
    case 4: return x < d ? c * x : (a * x + b > 0 ? std::pow(a * x + b, g) : 0.0f);
    case 5: return x < d ? c * x + f : std::pow(a * x + b, g) + e;
    case -1: return std::pow(x, 1.0f / g);
    case -2: { const float v = (std::pow(x, 1.0f / g) - b) / a; return v > 0 ? v : 0.0f; }
    case -3: {
        if (x < c)
            return -b / a;
        const float v = (std::pow(x - c, 1.0f / g) - b) / a;
        return v > 0 ? v : 0.0f;
    }
    case -4: return x < std::pow(a * d + b, g) ? x / c : (std::pow(x, 1.0f / g) - b) / a;
    case -5: return x < std::pow(a * d + b, g) + e ? (x - f) / c : (std::pow(x - e, 1.0f / g) - b) / a;
    default: qFatal("Unsupported parametric curve type=%d\n", std::abs(type) - 1);
    }
    return 0.0f;
}

// Tabulates; gives the number of entries whose value was not a number.
int tabulate(sCurve& out, int32_t count, int32_t type, const float* P)
{
    out.type = type;
    out.checksum = 0;
    std::fill(std::begin(out.params), std::end(out.params), 0.0f);
    const int np = parametricParamCount(type);
    if (P && np)
        std::memcpy(out.params, P, sizeof(float) * size_t(np));
    const int32_t n = std::max(0, std::min(count, 65530));
    out.table.assign(size_t(n), 0);
    int nans = 0;
    for (int32_t i = 0; i < n; ++i) {
        const float x = float(i) / float(n - 1);
        const float y = parametricValue(type, out.params, x);
        if (!(y == y) && n > 1)
            ++nans;
        out.table[size_t(i)] = roundToWord(y * 65535.0f);
    }
    out.checksum = out.calcChecksum();
    return nans;
}
} // namespace

uint32_t sCurve::calcChecksum() const
{
    BitCrc crc;
    crc.u32(uint32_t(type));
    for (float p : params) {
        uint32_t bits;
        std::memcpy(&bits, &p, 4);
        crc.u32(bits);
    }
    crc.u32(uint32_t(int32_t(table.size())));
    for (uint16_t v : table) {
        crc.byte(uint8_t(v));
        crc.byte(uint8_t(v >> 8));
    }
    return ~crc.reg;
}

int parametricParamCount(int32_t type)
{
    switch (std::abs(type)) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 7;
    default: return 0;
    }
}

sCurve& buildParametricCurve(sCurve& out, int32_t count, int32_t type, const float* params)
{
    tabulate(out, count, type, params);
    return out;
}

bool buildParametricCurveChecked(sCurve& out, int32_t count, int32_t type, const float* params)
{
    return tabulate(out, count, type, params) == 0;
}

void sCurve::reverse(sCurve& out, int32_t count) const
{
    if (count == 0)
        count = entries();
    if (isParametric()) {
        float p[10];
        std::memcpy(p, params, sizeof(p));
        buildParametricCurve(out, count, -type, p);
        return;
    }
    out.checksum = 0;
    out.type = 0;
    out.table.assign(size_t(std::max(count, 0)), 0);
    const sCurveParams cp = withFlatRuns(curveParams(), table.data());
    for (int32_t i = 0; i < count; ++i) {
        const float v = count > 1 ? float(i) * 65535.0f / float(count - 1) : 0.0f;
        out.table[size_t(i)] = reverseCurve16(cp, uint16_t(roundHalfAway(v)), table.data());
    }
}

std::vector<float> sCurve::sample(int32_t count) const
{
    std::vector<float> r(size_t(std::max(count, 0)));
    const sCurveParams cp = withFlatRuns(curveParams(), table.data());
    for (int32_t i = 0; i < count; ++i) {
        const float v = count > 1 ? float(i) * 65535.0f / float(count - 1) : 0.0f;
        r[size_t(i)] = float(lerpCurve16(cp, uint16_t(roundHalfAway(v)), table.data()));
    }
    return r;
}

sCurve& curveFromSamples(sCurve& out, const std::vector<float>& samples, float M)
{
    out.checksum = 0;
    out.type = 0;
    std::fill(std::begin(out.params), std::end(out.params), 0.0f);
    out.table.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const float s = samples[i];
        out.table[i] = s <= 0 ? 0 : (s >= M ? 0xFFFF : roundToWord(s * 65535.0f / M));
    }
    return out;
}

void sCurve::resample(int32_t count)
{
    if (entries() == count)
        return;
    sCurve c;
    curveFromSamples(c, sample(count), 65535.0f);
    swap(c);
}

sCurve& joinCurves(sCurve& out, const sCurve& F, const sCurve& G)
{
    out.checksum = 0;
    out.type = 0;
    out.table.assign(256, 0);
    const sCurveParams fp = F.curveParams(), gp = withFlatRuns(G.curveParams(), G.table.data());
    for (int k = 0; k < 256; ++k)
        out.table[size_t(k)]
            = reverseCurve16(gp, lerpCurve16(fp, uint16_t(k * 257), F.table.data()), G.table.data());
    return out;
}

bool sCurve::isMonotonic() const
{
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i - 1] > table[i])
            return false;
    return true;
}

bool sCurve::hasFullRange() const { return !table.empty() && table.front() == 0 && table.back() == 0xFFFF; }

void sCurve::straightenStart()
{
    const int32_t n = entries();
    const int32_t m = 2 * n / 100;
    if (n == 0 || m == 0)
        return;
    const float s = float(table[size_t(m)]) / float(m);
    for (int32_t k = 0; k < m; ++k)
        table[size_t(k)] = roundToWord(float(k) * s);
}

void buildLabPrelinearization(sCurve out[3])
{
    out[0].checksum = 0;
    out[0].type = 0;
    out[0].table.resize(257);
    for (int k = 0; k < 256; ++k)
        out[0].table[size_t(k)] = uint16_t(k * 257);
    out[0].table[256] = 0xFFFF;
    const float one = 1.0f;
    buildParametricCurve(out[1], 257, 1, &one);
    out[2] = out[1];
}

void sCurve::lstarToXYZ(sCurve out[3]) const
{
    for (int c = 0; c < 3; ++c) {
        out[c].checksum = 0;
        out[c].type = 0;
        out[c].table.assign(4096, 0);
    }
    const sCurveParams cp = curveParams();
    for (int i = 0; i < 4096; ++i) {
        const uint16_t t = uint16_t(roundHalfAway(float(i) * 65535.0f / 4095.0f));
        const uint16_t v = lerpCurve16(cp, t, table.data());
        const float L = float(v) * 100.0f * 1.5259022e-05f;
        const sCIEXYZ xyz = labToXYZ({ L, 0, 0 });
        out[0].table[size_t(i)] = roundToWord(xyz.X * 65535.0f / 0.9642f);
        out[1].table[size_t(i)] = roundToWord(xyz.Y * 65535.0f);
        out[2].table[size_t(i)] = roundToWord(xyz.Z * 65535.0f / 0.8249f);
    }
}

uint16_t lerpCurve16(const sCurveParams& p, uint16_t v, const uint16_t* T)
{
    if (p.entries <= 0)
        return 0;
    if (v == 0xFFFF)
        return T[p.entries - 1];
    const uint32_t pos = domainPosition(v, uint32_t(p.domain));
    const uint32_t k = pos >> 16, r = pos & 0xFFFF;
    if (r == 0)
        return T[k];
    return lerp16(r, T[k], T[k + 1]);
}

void lerpCurve16(const sCurveParams& p, uint16_t v, const uint16_t* table, int32_t& out)
{
    out = lerpCurve16(p, v, table);
}

sCurveParams withFlatRuns(sCurveParams p, const uint16_t* T)
{
    p.flatLow = p.flatHigh = 0;
    if (p.entries <= 0)
        return p;
    const int32_t d = p.domain;
    if (T[0] == 0)
        while (p.flatLow < d && T[p.flatLow] == 0)
            ++p.flatLow;
    if (T[d] == 0xFFFF)
        while (p.flatHigh < d && T[d - p.flatHigh] == 0xFFFF)
            ++p.flatHigh;
    return p;
}

uint16_t reverseCurve16(const sCurveParams& params, uint16_t value, const uint16_t* T)
{
    if (params.entries <= 0)
        return 0;
    // Counting the flat runs on every call made a table reversed value by value quadratic in its size.
    const sCurveParams p = params.flatLow < 0 || params.flatHigh < 0 ? withFlatRuns(params, T) : params;
    const int32_t d = p.domain;
    const int32_t z = p.flatLow, q = p.flatHigh;
    if (z == 0 && value == 0)
        return 0;
    int64_t l = 1, h = 0x10000, x = 1;
    if (z > 1 || q > 1) {
        if (value == 0)
            return 0;
        if (z > 1)
            l = (int64_t(z) * 0xFFFF - 0xFFFF) / d - 1;
        if (q > 1)
            h = int64_t(d - q) * 0xFFFF / d + 1;
    }
    if (h > l) {
        do {
            x = (l + h) / 2;
            const int64_t at = std::max<int64_t>(x - 1, 0);
            const uint16_t y = lerpCurve16(p, uint16_t(std::min<int64_t>(at, 0xFFFF)), T);
            if (y == value)
                return uint16_t(at);
            if (y > value)
                h = x - 1;
            else
                l = x + 1;
        } while (h > l);
    }
    if (x < 1)
        x = 1;
    const float s = float(x - 1) * (1.0f / 65535.0f) * float(d);
    const int32_t c0 = std::clamp(int32_t(std::floor(s)), 0, d);
    const int32_t c1 = std::clamp(int32_t(std::ceil(s)), 0, d);
    if (c0 == c1)
        return uint16_t(x);
    const float y0 = T[c0], x0 = float(c0) * 65535.0f / float(d);
    const float y1 = T[c1], x1 = float(c1) * 65535.0f / float(d);
    const float a = (y1 - y0) / (x1 - x0);
    if (std::fabs(a) < 0.01f)
        return uint16_t(x);
    return roundToWord((float(value) - (y0 - a * x0)) / a);
}

} // namespace Qorva::CMM
