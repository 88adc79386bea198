#pragma once

#include "formats/native/QorvaZipCodec.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// One 64 x 64 tile of a native channel, stored lossily: sixteen 16 x 16 blocks through an
// orthonormal 2-D DCT, divided by a table that grows with frequency, rounded to signed bytes, put in
// an order that groups the low-frequency halves of all blocks before the high ones, and deflated.
// Every element type works on the 8-bit scale (16-bit and float samples are scaled to 0..255).
//
// A call moves exactly one tile: a count other than 4096 returns 0 and touches nothing. A stream
// that ends before all 4096 coefficients leaves the missing ones 0.
class QorvaLossyCodec : public QorvaZipCodec
{
public:
    static constexpr int TileSize = 64;
    static constexpr int TileElements = TileSize * TileSize;
    static constexpr int BlockSize = 16;

    using QorvaZipCodec::QorvaZipCodec;

    int ReadDoubles(void* buffer, int count) override;
    int ReadFloats(float* buffer, int count) override;
    int ReadU16s(quint16* buffer, int count) override;
    int ReadBytes(void* buffer, int count) override;
    int WriteDoubles(const double* data, int count) override;
    int WriteFloats(const float* data, int count) override;
    int WriteU16s(const quint16* data, int count) override;
    int WriteBytes(const void* data, int count) override;

    // The quantisation divisor of coefficient (u, v).
    static int quantiser(int u, int v);
    // The stored position of coefficient (u, v) of block (blockRow, blockColumn).
    static int storedIndex(int blockRow, int blockColumn, int u, int v);

    std::vector<quint8> coefficients;
    float tile[TileElements] = {};
    float work[TileElements] = {};

private:
    template <typename T>
    int encode(const T* data, int count);
    template <typename T>
    int decode(T* buffer, int count, int inflatedSize);
    void forward();
    void inverse();
};

} // namespace Qorva::Document::FileFormat::Codecs
