// The native lossy codec: the stored order of coefficients, uniform tiles of every element type,
// a smooth tile within its quantisation error, and calls of the wrong size or on short streams.
#include "CodecTestSupport.h"

#include "formats/BaseReadWrite.h"
#include "formats/native/QorvaLossyCodec.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

namespace {

using Native = PlainStream;

QByteArray inflated(const QByteArray& z)
{
    QByteArray out(8192, 0);
    uLongf size = uLongf(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size()));
    out.resize(int(size));
    return out;
}

constexpr int kTile = QorvaLossyCodec::TileElements;

} // namespace

TEST(NativeLossy, StoredOrderOfCoefficients)
{
    struct Case { int br, bc, u, v, index; };
    for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{0, 1, 0, 0, 136}, Case{0, 0, 1, 0, 1}, Case{0, 0, 0, 1, 2},
                          Case{0, 0, 15, 1, 2176}, Case{3, 3, 15, 15, 4095}, Case{0, 0, 0, 15, 135}})
        EXPECT_EQ(QorvaLossyCodec::storedIndex(c.br, c.bc, c.u, c.v), c.index) << c.u << "," << c.v;
    EXPECT_EQ(QorvaLossyCodec::quantiser(0, 0), 16);
    EXPECT_EQ(QorvaLossyCodec::quantiser(0, 7), 45);
    EXPECT_EQ(QorvaLossyCodec::quantiser(15, 15), 100);
}

TEST(NativeLossy, UniformEightBitTiles)
{
    struct Case { int value; int dc; };
    for (const Case& c : {Case{128, 0}, Case{0, -128}, Case{255, 127}}) {
        Native s;
        QorvaLossyCodec codec(&s.stream);
        const std::vector<quint8> tile(kTile, quint8(c.value));
        EXPECT_GT(codec.WriteBytes(tile.data(), kTile), 0);
        const QByteArray coeffs = inflated(s.buffer.data());
        ASSERT_EQ(coeffs.size(), kTile);
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(int(qint8(coeffs[b * 136])), c.dc) << c.value;
        int nonZero = 0;
        for (int i = 0; i < kTile; ++i)
            nonZero += coeffs[i] != 0 && i % 136 != 0;
        EXPECT_EQ(nonZero, 0) << c.value;
        s.buffer.seek(0);
        std::vector<quint8> back(kTile);
        EXPECT_EQ(codec.ReadBytes(back.data(), kTile), kTile);
        EXPECT_EQ(back, tile) << c.value;
    }
}

TEST(NativeLossy, WiderElementTypesUseTheEightBitScale)
{
    {
        Native s;
        QorvaLossyCodec codec(&s.stream);
        for (quint16 value : {quint16(65535), quint16(300)}) {
            s.buffer.seek(0);
            const std::vector<quint16> tile(kTile, value);
            codec.WriteU16s(tile.data(), kTile);
            if (value == 300) {
                EXPECT_EQ(int(qint8(inflated(s.buffer.data().left(int(s.buffer.pos())))[0])), -127);
            }
            s.buffer.seek(0);
            std::vector<quint16> back(kTile);
            EXPECT_EQ(codec.ReadU16s(back.data(), kTile), kTile);
            EXPECT_EQ(back[0], value == 300 ? 257 : 65535);
            EXPECT_EQ(back[kTile - 1], back[0]);
        }
    }
    Native s;
    QorvaLossyCodec codec(&s.stream);
    const std::vector<float> ones(kTile, 1.0f);
    codec.WriteFloats(ones.data(), kTile);
    s.buffer.seek(0);
    std::vector<float> back(kTile);
    EXPECT_EQ(codec.ReadFloats(back.data(), kTile), kTile);
    EXPECT_FLOAT_EQ(back[100], 1.0f);
}

TEST(NativeLossy, SmoothTilesComeBackWithinTheQuantisationError)
{
    Native s;
    QorvaLossyCodec codec(&s.stream);
    std::vector<quint8> tile(kTile);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tile[size_t(y * 64 + x)] = quint8(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.04));
    codec.WriteBytes(tile.data(), kTile);
    s.buffer.seek(0);
    std::vector<quint8> back(kTile);
    codec.ReadBytes(back.data(), kTile);
    int worst = 0;
    for (int i = 0; i < kTile; ++i)
        worst = std::max(worst, std::abs(int(back[size_t(i)]) - int(tile[size_t(i)])));
    EXPECT_LE(worst, 12);
}

TEST(NativeLossy, WrongCountsAndShortStreams)
{
    Native s;
    QorvaLossyCodec codec(&s.stream);
    std::vector<quint8> tile(kTile, 77);
    EXPECT_EQ(codec.WriteBytes(tile.data(), 4095), 0);
    EXPECT_EQ(s.buffer.size(), 0);
    EXPECT_EQ(codec.ReadBytes(tile.data(), 100), 0);
    EXPECT_EQ(tile[0], 77);
    // A stream that ends after its first coefficients: the rest count as 0.
    codec.WriteBytes(tile.data(), kTile);
    QByteArray cut = s.buffer.data().left(8);
    QBuffer shortBuffer(&cut);
    shortBuffer.open(QIODevice::ReadOnly);
    BaseReadWrite shortStream(&shortBuffer, BaseReadWrite::LittleEndian);
    QorvaLossyCodec shortCodec(&shortStream);
    std::vector<quint8> back(kTile, 1);
    EXPECT_EQ(shortCodec.ReadBytes(back.data(), kTile), kTile);
}
