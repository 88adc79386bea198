#pragma once
// Tone curves: a 16-bit table with the ICC parametric function it was tabulated from, and the
// 16-bit forward and inverse lookups shared with the lookup-table pipeline.
#include <cstdint>
#include <vector>

namespace Qorva::CMM {

// Entry count and domain (entries - 1, 0 for an empty table) of a curve table.
struct sCurveParams {
    int32_t entries = 0;
    int32_t domain = 0;
    // Lengths of the runs of 0 at the start and of 0xFFFF at the end of one table, which the
    // reverse lookup needs; -1 until `withFlatRuns` counts them, and the lookup counts them itself.
    int32_t flatLow = -1;
    int32_t flatHigh = -1;
    static sCurveParams of(int32_t n) { return { n, n > 0 ? n - 1 : 0 }; }
};

// The parameters with the flat runs of table counted, for many reverse lookups in one table.
sCurveParams withFlatRuns(sCurveParams p, const uint16_t* table);

struct sCurve {
    uint32_t checksum = 0;
    int32_t type = 0;
    float params[10] = {};
    std::vector<uint16_t> table;

    sCurve() = default;
    sCurve(const sCurve&) = default;
    sCurve& operator=(const sCurve& other);
    void swap(sCurve& other);

    int32_t entries() const { return int32_t(table.size()); }
    sCurveParams curveParams() const { return sCurveParams::of(entries()); }
    uint32_t calcChecksum() const;
    bool isParametric() const { return type >= 1 && type <= 5 && checksum == calcChecksum(); }

    void reverse(sCurve& out, int32_t count = 0) const;
    std::vector<float> sample(int32_t count) const;
    void resample(int32_t count);
    bool isMonotonic() const;
    bool hasFullRange() const;
    void straightenStart();
    void lstarToXYZ(sCurve out[3]) const;
};

// Number of parameters of an ICC parametric function by |type| (1..5), 0 otherwise.
int parametricParamCount(int32_t type);
sCurve& buildParametricCurve(sCurve& out, int32_t count, int32_t type, const float* params);
// As buildParametricCurve, but reports whether any entry came from a value that is not a number.
bool buildParametricCurveChecked(sCurve& out, int32_t count, int32_t type, const float* params);
sCurve& curveFromSamples(sCurve& out, const std::vector<float>& samples, float fullScale);
sCurve& joinCurves(sCurve& out, const sCurve& first, const sCurve& second);
void buildLabPrelinearization(sCurve out[3]);

uint16_t lerpCurve16(const sCurveParams& p, uint16_t v, const uint16_t* table);
void lerpCurve16(const sCurveParams& p, uint16_t v, const uint16_t* table, int32_t& out);
uint16_t reverseCurve16(const sCurveParams& p, uint16_t value, const uint16_t* table);

// lerp(r, l, h) of two 16-bit values by a 16-bit fraction.
inline uint16_t lerp16(uint32_t r, int32_t l, int32_t h)
{
    return uint16_t(l + int32_t((int64_t(h - l) * int64_t(r) + 0x8000) >> 16));
}
// Position of a 16-bit value on a domain: 16.16 with the cell in the high half.
inline uint32_t domainPosition(uint32_t v, uint32_t domain)
{
    const uint64_t vd = uint64_t(v) * domain;
    return uint32_t(vd + (vd + 0x7FFF) / 0xFFFF);
}

} // namespace Qorva::CMM
