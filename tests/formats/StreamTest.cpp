// The typed stream and the pass-through codec: byte order, reads at an offset that leave the
// position alone, short reads and writes, and routing through a shared codec.
#include "formats/BaseReadWrite.h"
#include "formats/codecs/BaseCodec.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Qorva::Document::FileFormat;

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A stream over its own buffer.
struct Stream
{
    explicit Stream(const QByteArray& data, quint16 order, QIODevice::OpenMode mode = QIODevice::ReadOnly)
        : bytes(data), stream(&buffer, order)
    {
        buffer.setBuffer(&bytes);
        buffer.open(mode);
    }
    QByteArray bytes;
    QBuffer buffer;
    BaseReadWrite stream;
};

QByteArray sequence(int n)
{
    QByteArray out(n, 0);
    for (int i = 0; i < n; ++i)
        out[i] = char(i);
    return out;
}

} // namespace

TEST(Stream, ByteOrderWordDecidesEndianness)
{
    struct Case { quint16 order; bool little; quint16 stored; };
    const Case cases[] = {{0x4949, true, 0x4949}, {0x4D4D, false, 0x4D4D}, {0x1234, true, 0x4949}, {0, true, 0x4949}};
    for (const Case& c : cases) {
        Stream s(bytesOf({0x12, 0x34}), c.order);
        EXPECT_EQ(s.stream.IsLittleEndian(), c.little) << c.order;
        EXPECT_EQ(s.stream.byteOrder, c.stored) << c.order;
        EXPECT_EQ(s.stream.ReadU16(), c.little ? 0x3412 : 0x1234) << c.order;
    }
}

TEST(Stream, ScalarsRoundTripInBothOrders)
{
    for (quint16 order : {quint16(0x4949), quint16(0x4D4D)}) {
        Stream w({}, order, QIODevice::WriteOnly);
        w.stream.WriteU8(0xAB);
        EXPECT_EQ(w.stream.WriteU16(0x1234), 2);
        EXPECT_EQ(w.stream.WriteU32(0x89ABCDEF), 4);
        EXPECT_EQ(w.stream.WriteU64(0x0102030405060708ull), 8);
        EXPECT_EQ(w.stream.WriteFloat(-1.5f), 4);
        EXPECT_EQ(w.stream.WriteDouble(3.25), 8);
        w.buffer.close();
        ASSERT_EQ(w.bytes.size(), 27);
        // The first multi-byte value shows the order on the device.
        EXPECT_EQ(quint8(w.bytes[1]), order == 0x4949 ? 0x34 : 0x12);

        Stream r(w.bytes, order);
        EXPECT_EQ(r.stream.ReadU8(), 0xAB);
        EXPECT_EQ(r.stream.ReadU16(), 0x1234);
        EXPECT_EQ(r.stream.ReadU32(), 0x89ABCDEFu);
        EXPECT_EQ(r.stream.ReadU64(), 0x0102030405060708ull);
        EXPECT_EQ(r.stream.ReadFloat(), -1.5f);
        EXPECT_EQ(r.stream.ReadDouble(), 3.25);
        EXPECT_THROW(r.stream.ReadU8(), FileFormatError);
    }
}

TEST(Stream, ReadAtOffsetLeavesThePosition)
{
    QByteArray data = sequence(120);
    Stream s(data, 0x4D4D);
    ASSERT_TRUE(s.stream.Seek(8));
    qint64 offset = 100;
    EXPECT_EQ(s.stream.ReadU32At(offset), 0x64656667u);
    EXPECT_EQ(offset, 104);
    EXPECT_EQ(s.stream.Pos(), 8);
    EXPECT_EQ(s.stream.ReadU8(), 8);

    // At the very end the seek succeeds and the read is short: position restored, offset kept.
    offset = 120;
    try {
        s.stream.ReadU32At(offset);
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Read error!"));
    }
    EXPECT_EQ(offset, 120);
    EXPECT_EQ(s.stream.Pos(), 9);

    // Past the end of a read-only buffer the seek itself fails.
    offset = 500;
    try {
        s.stream.ReadU16At(offset);
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Seek error!"));
    }
    EXPECT_EQ(offset, 500);
}

TEST(Stream, ShortScalarReadConsumesWhatItRead)
{
    Stream s(bytesOf({1, 2, 3}), 0x4949);
    EXPECT_THROW(s.stream.ReadU32(), FileFormatError);
    EXPECT_EQ(s.stream.Pos(), 3);
}

TEST(Stream, ArrayReadsCountWholeElements)
{
    struct Case { const char* what; int size; qint64 count; qint64 offset; qint64 want; qint64 offsetAfter; };
    const Case cases[] = {
        {"10 u16 with 15 bytes left", 25, 10, 10, 7, 24},
        {"all there", 40, 10, 10, 10, 30},
        {"offset at the end", 10, 4, 10, 0, 10},
        {"negative count", 10, -3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Stream s(sequence(c.size), 0x4949);
        s.stream.Seek(3);
        std::vector<quint16> out(16, 0);
        qint64 offset = c.offset;
        EXPECT_EQ(s.stream.ReadU16sAt(out.data(), c.count, offset), c.want) << c.what;
        EXPECT_EQ(offset, c.offsetAfter) << c.what;
        EXPECT_EQ(s.stream.Pos(), 3) << c.what;
    }
    // A failed seek reports 0 and leaves the offset.
    Stream s(sequence(10), 0x4949);
    quint32 words[2];
    qint64 offset = 50;
    EXPECT_EQ(s.stream.ReadU32sAt(words, 2, offset), 0);
    EXPECT_EQ(offset, 50);
}

TEST(Stream, ArrayReadsSwapEachElementWhenBigEndian)
{
    Stream s(bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0x4D4D);
    unsigned char three[6];
    EXPECT_EQ(s.stream.RawReadU24s(three, 2), 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(three), 6), bytesOf({3, 2, 1, 6, 5, 4}));
    s.stream.Seek(0);
    EXPECT_EQ(s.stream.RawReadF24s(three, 1), 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(three), 3), bytesOf({3, 2, 1}));

    s.stream.Seek(0);
    quint32 words[3] = {0, 0, 0};
    EXPECT_EQ(s.stream.RawReadU32s(words, 3), 2); // 10 bytes: two whole elements
    EXPECT_EQ(words[0], 0x01020304u);
    EXPECT_EQ(words[1], 0x05060708u);
    EXPECT_EQ(s.stream.Pos(), 10);

    s.stream.Seek(0);
    quint64 wide;
    EXPECT_EQ(s.stream.RawReadU64s(&wide, 1), 1);
    EXPECT_EQ(wide, 0x0102030405060708ull);
}

TEST(Stream, DeviceErrorIsPassedOnAsMinusOne)
{
    QBuffer closed;
    BaseReadWrite stream(&closed, 0x4949);
    quint16 out[2];
    EXPECT_EQ(stream.RawReadU16s(out, 2), -1);
    EXPECT_EQ(stream.RawReadBytes(out, 2), -1);
}

TEST(Stream, WritesInTheStreamOrder)
{
    Stream be({}, 0x4D4D, QIODevice::WriteOnly);
    const quint16 half[] = {0x1234};
    EXPECT_EQ(be.stream.RawWriteU16s(half, 1), 2);
    const quint32 word[] = {0x01020304};
    EXPECT_EQ(be.stream.RawWriteU32s(word, 1), 4);
    be.stream.WriteCString("ab");
    be.stream.WriteCString(nullptr);
    EXPECT_EQ(be.stream.RawWriteBytes("xy", 2), 2);
    EXPECT_EQ(be.bytes, bytesOf({0x12, 0x34, 1, 2, 3, 4, 0x61, 0x62, 0, 'x', 'y'}));

    Stream le({}, 0x4949, QIODevice::WriteOnly);
    const double d[] = {1.0};
    EXPECT_EQ(le.stream.RawWriteDoubles(d, 1), 8);
    EXPECT_EQ(le.stream.RawWriteU16s(half, 1), 2);
    EXPECT_EQ(le.bytes.right(2), bytesOf({0x34, 0x12}));
}

TEST(Stream, WritesToAReadOnlyDeviceFail)
{
    Stream s(bytesOf({0}), 0x4D4D);
    const quint16 half[] = {1, 2};
    EXPECT_THROW(s.stream.WriteU8(1), FileFormatError);
    EXPECT_THROW(s.stream.WriteU32(1), FileFormatError);
    EXPECT_THROW(s.stream.RawWriteU16s(half, 2), FileFormatError);
    EXPECT_THROW(s.stream.RawWriteBytes("ab", 2), FileFormatError);
    try {
        s.stream.WriteDouble(1);
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Write error!"));
    }
}

TEST(Stream, ReadByteArrayStopsAtTheEnd)
{
    Stream s(sequence(10), 0x4949);
    s.stream.Seek(6);
    EXPECT_EQ(s.stream.ReadByteArray(1000000000), bytesOf({6, 7, 8, 9}));
    EXPECT_TRUE(s.stream.ReadByteArray(4).isEmpty());
    s.stream.Seek(2);
    EXPECT_TRUE(s.stream.Skip(3));
    EXPECT_EQ(s.stream.ReadU8(), 5);
    EXPECT_EQ(s.stream.ReadAll(), bytesOf({6, 7, 8, 9}));
}

TEST(Codec, PassThroughRoutesToTheRawReads)
{
    Stream s(bytesOf({0, 1, 0, 2, 0, 3, 0, 4}), 0x4D4D);
    quint16 values[4] = {};
    EXPECT_EQ(s.stream.ReadU16s(values, 4), 4);
    EXPECT_EQ(std::vector<quint16>(values, values + 4), (std::vector<quint16>{1, 2, 3, 4}));
    EXPECT_EQ(s.stream.ReadBytes(values, 4), 0);

    auto codec = s.stream.GetCodec();
    codec->Begin();
    EXPECT_EQ(codec->Reserved(), 0);
    EXPECT_EQ(codec->Finish(), 0);
    EXPECT_EQ(s.stream.Pos(), 8);
}

TEST(Codec, PassThroughWrites)
{
    Stream s({}, 0x4D4D, QIODevice::WriteOnly);
    EXPECT_EQ(s.stream.WriteBytes("abc", 0), 0);
    EXPECT_TRUE(s.bytes.isEmpty());
    const quint16 half[] = {0x0102, 0x0304};
    EXPECT_EQ(s.stream.WriteU16s(half, 2), 4);
    const float f[] = {1.0f};
    EXPECT_EQ(s.stream.WriteFloats(f, 1), 4);
    const quint32 word[] = {0x0A0B0C0D};
    EXPECT_EQ(s.stream.GetCodec()->WriteU32s(word, 1), 4);
    EXPECT_EQ(s.bytes, bytesOf({1, 2, 3, 4, 0x3F, 0x80, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D}));
}

TEST(Codec, SharedCodecReadsItsOwnStream)
{
    Stream a(bytesOf({1, 2, 3, 4}), 0x4949);
    Stream b(bytesOf({9, 8, 7, 6}), 0x4949);
    BaseReadWrite child(&b.stream);
    EXPECT_EQ(child.Device(), &b.buffer);
    child.SetCodec(a.stream.GetCodec());
    EXPECT_EQ(child.GetCodec(), a.stream.GetCodec());

    char got[2];
    EXPECT_EQ(child.ReadBytes(got, 2), 2);
    EXPECT_EQ(QByteArray(got, 2), bytesOf({1, 2}));
    EXPECT_EQ(a.stream.ReadBytes(got, 2), 2);
    EXPECT_EQ(QByteArray(got, 2), bytesOf({3, 4}));
    EXPECT_EQ(b.stream.Pos(), 0);
    EXPECT_EQ(child.ReadU8(), 9); // scalar reads stay on the child's own device
}

TEST(Codec, ChildStreamTakesTheParentsOrder)
{
    Stream parent(bytesOf({0x12, 0x34}), 0x4D4D);
    BaseReadWrite child(&parent.stream);
    EXPECT_FALSE(child.IsLittleEndian());
    EXPECT_NE(child.GetCodec(), parent.stream.GetCodec());
    EXPECT_EQ(child.GetCodec()->stream, &child);
    EXPECT_EQ(child.ReadU16(), 0x1234);
}
