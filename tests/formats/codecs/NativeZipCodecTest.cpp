// The native format's deflate codecs: one zlib stream per call, the tile header byte of the
// prediction codec, byte order of typed blocks, consecutive blocks and short data.
#include "CodecTestSupport.h"

#include "formats/BaseReadWrite.h"
#include "formats/native/QorvaZipCodec.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

namespace {

using Native = PlainStream;

QByteArray inflated(const QByteArray& z)
{
    QByteArray out(1 << 20, 0);
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(z.constData()),
                         uLong(z.size())),
              Z_OK);
    out.resize(int(size));
    return out;
}

} // namespace

TEST(NativeZip, EmptyWriteIsACompleteStream)
{
    Native s;
    QorvaZipCodec codec(&s.stream);
    EXPECT_EQ(codec.WriteBytes(nullptr, 0), 8);
    EXPECT_EQ(s.buffer.data().size(), 8);
    EXPECT_EQ(s.buffer.data().left(2), bytes({0x78, 0x9C}));
    s.buffer.seek(0);
    quint8 none[1];
    EXPECT_EQ(codec.ReadBytes(none, 0), 0);
}

TEST(NativeZip, TileHeaderByteOnlyForWholeTiles)
{
    struct Case { int count; int inflatedSize; bool header; };
    for (const Case& c : {Case{4096, 4097, true}, Case{4095, 4095, false}}) {
        Native s;
        QorvaZipPredCodec codec(&s.stream);
        const QByteArray data(c.count, 'a');
        codec.WriteBytes(data.constData(), c.count);
        const QByteArray raw = inflated(s.buffer.data());
        EXPECT_EQ(raw.size(), c.inflatedSize);
        EXPECT_EQ(raw[0] == 0, c.header);
    }
    // The header byte is never examined.
    QByteArray tile(1 + 4096 * 2, 0);
    tile[0] = 5;
    tile[1] = 0x34;
    tile[2] = 0x12;
    uLongf size = compressBound(uLong(tile.size()));
    QByteArray z(int(size), 0);
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(tile.constData()), uLong(tile.size()));
    z.resize(int(size));
    Native r(z);
    QorvaZipPredCodec codec(&r.stream);
    std::vector<quint16> out(4096, 7);
    EXPECT_EQ(codec.ReadU16s(out.data(), 4096), 4096);
    EXPECT_EQ(out[0], 0x1234);
    EXPECT_EQ(out[1], 0);
}

TEST(NativeZip, TypedBlocksAreStoredInTheStreamByteOrder)
{
    for (quint16 order : {quint16(0x4949), quint16(0x4D4D)}) {
        std::vector<quint16> values(10);
        for (int i = 0; i < 10; ++i)
            values[size_t(i)] = quint16(0x0102 * (i + 1));
        const auto copy = values;
        Native s({}, order);
        QorvaZipCodec codec(&s.stream);
        codec.WriteU16s(values.data(), 10);
        EXPECT_EQ(values, copy);
        const QByteArray raw = inflated(s.buffer.data());
        EXPECT_EQ(quint8(raw[0]), order == 0x4D4D ? 0x01 : 0x02);
        s.buffer.seek(0);
        std::vector<quint16> back(10);
        EXPECT_EQ(codec.ReadU16s(back.data(), 10), 10);
        EXPECT_EQ(back, values);
    }
}

TEST(NativeZip, BlocksWrittenBackToBackReadInOrder)
{
    Native s({}, 0x4D4D);
    QorvaZipPredCodec codec(&s.stream);
    std::vector<float> a(4096), b(300);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = float(i) * 0.25f;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = -float(i);
    std::vector<double> c = {1.5, -2.25, 1e300};
    codec.WriteFloats(a.data(), int(a.size()));
    codec.WriteFloats(b.data(), int(b.size()));
    codec.WriteDoubles(c.data(), int(c.size()));
    s.buffer.seek(0);
    std::vector<float> a2(a.size()), b2(b.size());
    std::vector<double> c2(c.size());
    EXPECT_EQ(codec.ReadFloats(a2.data(), int(a2.size())), int(a.size()));
    EXPECT_EQ(codec.ReadFloats(b2.data(), int(b2.size())), int(b.size()));
    EXPECT_EQ(codec.ReadDoubles(c2.data(), int(c2.size())), int(c.size()));
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
    EXPECT_EQ(c2, c);
}

TEST(NativeZip, ShortAndCorruptData)
{
    Native s;
    QorvaZipCodec codec(&s.stream);
    const QByteArray data(100, 'k');
    codec.WriteBytes(data.constData(), 100);
    s.buffer.seek(0);
    QByteArray out(4096, 0);
    EXPECT_EQ(codec.ReadBytes(out.data(), 4096), 100);

    Native bad(bytes({0x78, 0x9C, 0xFF, 0xFF}));
    QorvaZipCodec badCodec(&bad.stream);
    EXPECT_THROW(badCodec.ReadBytes(out.data(), 10), FileFormatError);
}
