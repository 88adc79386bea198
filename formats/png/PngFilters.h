#pragma once
// The five PNG scanline filters (None, Sub, Up, Average, Paeth), forward for the writer and
// reversed for the reader; bytes at distance d to the left, arithmetic modulo 256.
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace Qorva::Document::FileFormat {

// The Paeth predictor of left a, up b and upper-left c: with p = a + b - c, the one of a, b, c
// nearest to p, ties to a, then b. Written as two selects: pa = |p - a| = |b - c| and so on.
inline unsigned char paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int nearer = pa <= pb ? a : b;
    const int distance = pa <= pb ? pa : pb;
    return (unsigned char)(pc < distance ? c : nearer);
}

// Filters row (n bytes) into out[0] ... out[4]; without a prior row only None and Sub are made.
inline void applyPngFilters(const unsigned char* row, const unsigned char* prior, size_t n, size_t d,
                            unsigned char* const* out)
{
    unsigned char* none = out[0];
    unsigned char* sub = out[1];
    const size_t head = d < n ? d : n;
    for (size_t i = 0; i < n; ++i)
        none[i] = row[i];
    for (size_t i = 0; i < head; ++i)
        sub[i] = row[i];
    for (size_t i = head; i < n; ++i)
        sub[i] = (unsigned char)(row[i] - row[i - d]);
    if (!prior)
        return;
    unsigned char* up = out[2];
    unsigned char* avg = out[3];
    unsigned char* paeth = out[4];
    for (size_t i = 0; i < head; ++i) {
        up[i] = (unsigned char)(row[i] - prior[i]);
        avg[i] = (unsigned char)(row[i] - (prior[i] >> 1));
        paeth[i] = (unsigned char)(row[i] - prior[i]); // a = c = 0: the predictor is b
    }
    for (size_t i = head; i < n; ++i) {
        const int a = row[i - d];
        const int b = prior[i];
        const int c = prior[i - d];
        up[i] = (unsigned char)(row[i] - b);
        avg[i] = (unsigned char)(row[i] - ((a + b) >> 1));
        paeth[i] = (unsigned char)(row[i] - paethPredictor(a, b, c));
    }
}

// Reverses filter type on data (n bytes) into row, which holds the previous reconstructed row of
// the same image or pass (all zero before the first); scratch holds n bytes for the Paeth filter.
// Unknown types are taken as None. D is the distance when it is known at compile time (0: use d).
template <size_t D>
inline void reversePngFilterAt(int type, const unsigned char* data, unsigned char* row, unsigned char* scratch, size_t n,
                               size_t distance)
{
    const size_t d = D ? D : distance;
    const size_t head = d < n ? d : n;
    switch (type) {
    case 1:
        for (size_t i = 0; i < head; ++i)
            row[i] = data[i];
        for (size_t i = head; i < n; ++i)
            row[i] = (unsigned char)(data[i] + row[i - d]);
        break;
    case 2:
        for (size_t i = 0; i < n; ++i)
            row[i] = (unsigned char)(data[i] + row[i]);
        break;
    case 3:
        for (size_t i = 0; i < head; ++i)
            row[i] = (unsigned char)(data[i] + (row[i] >> 1));
        for (size_t i = head; i < n; ++i)
            row[i] = (unsigned char)(data[i] + ((row[i - d] + row[i]) >> 1));
        break;
    case 4:
        // The up values are overwritten as the row is rebuilt: the predictor reads them from the
        // copy kept in scratch.
        std::memcpy(scratch, row, n);
        for (size_t i = 0; i < head; ++i)
            row[i] = (unsigned char)(data[i] + scratch[i]);
        for (size_t i = head; i < n; ++i)
            row[i] = (unsigned char)(data[i] + paethPredictor(row[i - d], scratch[i], scratch[i - d]));
        break;
    default:
        for (size_t i = 0; i < n; ++i)
            row[i] = data[i];
        break;
    }
}

inline void reversePngFilter(int type, const unsigned char* data, unsigned char* row, unsigned char* scratch, size_t n,
                             size_t d)
{
    switch (d) {
    case 1: reversePngFilterAt<1>(type, data, row, scratch, n, d); break;
    case 2: reversePngFilterAt<2>(type, data, row, scratch, n, d); break;
    case 3: reversePngFilterAt<3>(type, data, row, scratch, n, d); break;
    case 4: reversePngFilterAt<4>(type, data, row, scratch, n, d); break;
    case 6: reversePngFilterAt<6>(type, data, row, scratch, n, d); break;
    case 8: reversePngFilterAt<8>(type, data, row, scratch, n, d); break;
    default: reversePngFilterAt<0>(type, data, row, scratch, n, d); break;
    }
}

} // namespace Qorva::Document::FileFormat
