// LZW, PackBits, Deflate and ThunderScan strips: worked examples, round trips over several rows
// and strips, the split of one string between two reads, and corrupt streams.
#include "CodecTestSupport.h"

#include "formats/tiff/TiffLZWCodec.h"
#include "formats/tiff/TiffPackBitsCodec.h"
#include "formats/tiff/TiffThunderScanCodec.h"
#include "formats/tiff/TiffZipCodec.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

namespace {

// Packs codes of the given widths most significant bit first (zero padding at the end).
QByteArray packCodes(const std::vector<std::pair<int, int>>& codes, bool lsbFirst = false)
{
    QByteArray out;
    quint64 acc = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        if (lsbFirst) {
            acc |= quint64(code) << bits;
            bits += width;
            while (bits >= 8) {
                out.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        } else {
            acc = (acc << width) | quint64(code);
            bits += width;
            while (bits >= 8) {
                out.append(char((acc >> (bits - 8)) & 0xFF));
                bits -= 8;
            }
        }
    }
    if (bits > 0)
        out.append(char(lsbFirst ? acc & 0xFF : (acc << (8 - bits)) & 0xFF));
    return out;
}

std::vector<quint8> imageRows(int width, int rows, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<quint8> data(size_t(width) * rows);
    // Smooth data with runs, as photographs and drawings have.
    int v = 0;
    for (auto& b : data) {
        if (rng() % 5 == 0)
            v = int(rng() % 256);
        b = quint8(v);
    }
    return data;
}

template <typename Codec>
QByteArray encodeStrips(const std::vector<quint8>& data, int width, int rowsPerStrip, std::vector<qint64>& offsets)
{
    TiffStream s;
    s.strips(width, rowsPerStrip);
    Codec codec(&s.tiff);
    const int rows = int(data.size()) / width;
    for (int r = 0; r < rows; ++r) {
        if (r % rowsPerStrip == 0)
            offsets.push_back(s.buffer.pos());
        codec.WriteBytes(data.data() + size_t(r) * width, width);
        if (r % rowsPerStrip == rowsPerStrip - 1 || r == rows - 1)
            codec.Finish();
    }
    return s.written();
}

template <typename Codec>
std::vector<quint8> decodeStrips(const QByteArray& file, int width, int rows, int rowsPerStrip,
                                 const std::vector<qint64>& offsets)
{
    TiffStream s(file);
    s.strips(width, rowsPerStrip);
    Codec codec(&s.tiff);
    std::vector<quint8> out(size_t(width) * rows);
    for (int r = 0; r < rows; ++r) {
        if (r % rowsPerStrip == 0) {
            s.tiff.Seek(offsets[size_t(r / rowsPerStrip)]);
            codec.Begin();
        }
        EXPECT_EQ(codec.ReadBytes(out.data() + size_t(r) * width, width), width) << r;
    }
    return out;
}

} // namespace

// Building: every writing codec reads back what it wrote, over strips of several rows.
template <typename Codec>
class TiffRoundTrip : public ::testing::Test
{
};
using WritingCodecs = ::testing::Types<TiffLZWCodec, TiffPackBitsCodec, TiffZipCodec, TiffCodec>;
TYPED_TEST_SUITE(TiffRoundTrip, WritingCodecs);

TYPED_TEST(TiffRoundTrip, StripsReadBackAsWritten)
{
    struct Case { int width, rows, rowsPerStrip; unsigned seed; };
    // 300 x 300 crosses every LZW width change and table reset.
    for (const Case& c : {Case{1, 3, 2, 1}, Case{37, 19, 8, 2}, Case{300, 300, 300, 3}, Case{513, 40, 7, 4}}) {
        const auto data = imageRows(c.width, c.rows, c.seed);
        std::vector<qint64> offsets;
        const QByteArray file = encodeStrips<TypeParam>(data, c.width, c.rowsPerStrip, offsets);
        EXPECT_EQ(decodeStrips<TypeParam>(file, c.width, c.rows, c.rowsPerStrip, offsets), data) << c.width;
    }
}

TEST(TiffLZW, FiveEqualBytesEncodeToTheWorkedCodes)
{
    TiffStream s;
    s.strips(5, 1);
    TiffLZWCodec codec(&s.tiff);
    const quint8 row[5] = {0x41, 0x41, 0x41, 0x41, 0x41};
    EXPECT_EQ(codec.WriteBytes(row, 5), 5);
    EXPECT_EQ(codec.Finish(), 0);
    EXPECT_EQ(s.written(), packCodes({{256, 9}, {65, 9}, {258, 9}, {258, 9}, {257, 9}}));
    EXPECT_EQ(s.written().size(), 6);
}

TEST(TiffLZW, TheEndCodeComesInTheWidthTheDecoderExpects)
{
    // 254 distinct bytes leave the table at 511 entries when the last code is written: the decoder
    // then reads 10 bits, so the end code must come in 10.
    std::vector<quint8> row(254);
    for (int i = 0; i < 254; ++i)
        row[size_t(i)] = quint8(i);
    TiffStream w;
    w.strips(254, 1);
    TiffLZWCodec enc(&w.tiff);
    enc.WriteBytes(row.data(), 254);
    enc.Finish();
    TiffStream r(w.written());
    r.strips(254, 1);
    TiffLZWCodec dec(&r.tiff);
    dec.Begin();
    std::vector<quint8> out(258, 0xEE);
    ASSERT_EQ(dec.ReadBytes(out.data(), 258), 258);
    EXPECT_EQ(std::vector<quint8>(out.begin(), out.begin() + 254), row);
    EXPECT_EQ(std::vector<quint8>(out.begin() + 254, out.end()), std::vector<quint8>(4, 0));
}

TEST(TiffLZW, OldStyleStreamsReadLeastSignificantBitFirst)
{
    // Clear in 9 bits least significant bit first: 00, then a byte with its lowest bit set (here
    // 0x83, as the next code fills the rest of it).
    const QByteArray strip = packCodes({{256, 9}, {65, 9}, {66, 9}, {258, 9}, {257, 9}}, true);
    ASSERT_EQ(quint8(strip[0]), 0x00);
    ASSERT_EQ(quint8(strip[1]), 0x83);
    TiffStream s(strip);
    s.strips(6, 1);
    TiffLZWCodec codec(&s.tiff);
    codec.Begin();
    quint8 out[6];
    ASSERT_EQ(codec.ReadBytes(out, 6), 6);
    EXPECT_EQ(std::vector<quint8>(out, out + 6), (std::vector<quint8>{0x41, 0x42, 0x41, 0x42, 0, 0}));
}

TEST(TiffLZW, AStringSplitBetweenReadsAndZerosAfterTheEnd)
{
    const QByteArray strip = packCodes({{256, 9}, {65, 9}, {258, 9}, {258, 9}, {257, 9}});
    TiffStream s(strip);
    s.strips(2, 5);
    TiffLZWCodec codec(&s.tiff);
    codec.Begin();
    // 65 | 65 65 | 65 65 then zeros: the strings 258 cross the 2-byte rows.
    std::vector<quint8> out(10, 0xEE);
    for (int r = 0; r < 5; ++r)
        ASSERT_EQ(codec.ReadBytes(out.data() + 2 * r, 2), 2);
    EXPECT_EQ(out, (std::vector<quint8>{0x41, 0x41, 0x41, 0x41, 0x41, 0, 0, 0, 0, 0}));
}

// One strip read whole, by rows, in pieces of 7 and byte by byte gives the same bytes, including
// the strings defined by their own code and those split between reads.
TEST(TiffLZW, ReadsOfAnySizeGiveTheSameBytes)
{
    const int width = 700, rows = 40;
    auto data = imageRows(width, rows, 9);
    for (int i = 0; i < 300; ++i)
        data[size_t(5000 + i)] = 0x41; // a long run: codes that name the entry being defined
    std::vector<qint64> offsets;
    const QByteArray file = encodeStrips<TiffLZWCodec>(data, width * rows, 1, offsets);
    for (int piece : {width * rows, width, 7, 1}) {
        TiffStream s(file);
        s.strips(width, rows);
        TiffLZWCodec codec(&s.tiff);
        codec.Begin();
        std::vector<quint8> out(data.size());
        for (size_t at = 0; at < out.size(); at += size_t(piece))
            ASSERT_EQ(codec.ReadBytes(out.data() + at, piece), piece) << at;
        EXPECT_EQ(out, data) << "pieces of " << piece;
    }
}

TEST(TiffLZW, CorruptCodesFailWithReadError)
{
    struct Case { std::vector<std::pair<int, int>> codes; const char* why; };
    const Case cases[] = {
        {{{65, 9}, {66, 9}}, "no Clear before the first literal"},
        {{{256, 9}, {258, 9}}, "a string code right after Clear"},
        {{{256, 9}, {256, 9}, {300, 9}}, "repeated Clears count as one"},
        {{{256, 9}, {65, 9}, {300, 9}}, "a code beyond the one being defined"},
        {{{256, 9}, {65, 9}}, "data ends before the end code"},
    };
    for (const Case& c : cases) {
        TiffStream s(packCodes(c.codes));
        s.strips(8, 1);
        TiffLZWCodec codec(&s.tiff);
        codec.Begin();
        quint8 out[8];
        try {
            codec.ReadBytes(out, 8);
            ADD_FAILURE() << c.why;
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), "Read error!") << c.why;
        }
    }
}

TEST(TiffLZW, WidthsGrowAtTheirStyleAndTheTableStopsGrowingWithoutAClear)
{
    // A stream that never clears: 4000 codes of literal 'A' fill the table past 4096 entries. New
    // style widens one entry early (at 511, 1023, 2047 entries), old style at 512, 1024, 2048.
    for (bool oldStyle : {false, true}) {
        std::vector<std::pair<int, int>> codes{{256, 9}};
        int tableSize = 258;
        for (int i = 0; i < 4000; ++i) {
            const int next = tableSize + (i && !oldStyle ? 1 : 0);
            codes.push_back({65, std::min(12, 32 - __builtin_clz(unsigned(next)))});
            if (i)
                tableSize = std::min(tableSize + 1, 4096);
        }
        TiffStream s(packCodes(codes, oldStyle));
        s.strips(4000, 1);
        TiffLZWCodec codec(&s.tiff);
        codec.Begin();
        std::vector<quint8> out(4000);
        ASSERT_EQ(codec.ReadBytes(out.data(), 4000), 4000) << oldStyle;
        EXPECT_EQ(out, std::vector<quint8>(4000, 0x41)) << oldStyle;
    }
}

TEST(TiffPackBits, WorkedExamples)
{
    struct Case { QByteArray raw; QByteArray packed; };
    std::vector<Case> cases = {
        {bytes({0, 0, 0, 1, 2}), bytes({0xFE, 0, 1, 1, 2})},
        {bytes({7}), bytes({0, 7})},
        {QByteArray(130, 'x'), bytes({0x81, 'x', 0xFF, 'x'})},
        {bytes({1, 2, 3, 3}), bytes({1, 1, 2, 0xFF, 3})},
    };
    for (const Case& c : cases) {
        TiffStream w;
        TiffPackBitsCodec enc(&w.tiff);
        EXPECT_EQ(enc.WriteBytes(c.raw.constData(), int(c.raw.size())), c.packed.size());
        EXPECT_EQ(w.written(), c.packed);
    }
    struct Decode { QByteArray packed; QByteArray raw; };
    const Decode decodes[] = {{bytes({0xFE, 0xAA}), bytes({0xAA, 0xAA, 0xAA})},
                              {bytes({0x02, 1, 2, 3}), bytes({1, 2, 3})},
                              {bytes({0x80, 0x00, 9}), bytes({9})}};
    for (const Decode& d : decodes) {
        TiffStream r(d.packed);
        TiffPackBitsCodec dec(&r.tiff);
        QByteArray out(d.raw.size(), 0);
        EXPECT_EQ(dec.ReadBytes(out.data(), int(out.size())), out.size());
        EXPECT_EQ(out, d.raw);
    }
}

TEST(TiffPackBits, ReadStopsInsideARunAndDataEndingEarlyIsAReadError)
{
    TiffStream s(bytes({0xFB, 0x11, 0x00, 0x22}));
    TiffPackBitsCodec codec(&s.tiff);
    quint8 out[3];
    ASSERT_EQ(codec.ReadBytes(out, 3), 3);
    // The rest of the run is dropped: the next read starts with a control byte.
    ASSERT_EQ(codec.ReadBytes(out, 1), 1);
    EXPECT_EQ(out[0], 0x22);
    EXPECT_THROW(codec.ReadBytes(out, 1), FileFormatError);
}

TEST(TiffZip, ReadingStopsAtTheStreamEndAndLeavesTheDeviceAfterIt)
{
    TiffStream w;
    TiffZipCodec enc(&w.tiff);
    const QByteArray row(1000, 'q');
    enc.WriteBytes(row.constData(), 1000);
    const int flushed = enc.Finish();
    EXPECT_GT(flushed, 0);
    const qint64 end = w.buffer.pos();
    EXPECT_EQ(quint8(w.written()[0]), 0x78);
    QByteArray file = w.written() + QByteArray("TAIL");
    TiffStream r(file);
    TiffZipCodec dec(&r.tiff);
    dec.Begin();
    QByteArray out(2000, 0);
    EXPECT_EQ(dec.ReadBytes(out.data(), 2000), 1000);
    EXPECT_EQ(r.buffer.pos(), end);
    EXPECT_EQ(dec.ReadBytes(out.data(), 10), 0);
    // Truncated data reads as 0; corrupt data throws zlib's message.
    TiffStream cut(w.written().left(6));
    TiffZipCodec cutCodec(&cut.tiff);
    EXPECT_EQ(cutCodec.ReadBytes(out.data(), 1000), 0);
    TiffStream bad(bytes({0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}));
    TiffZipCodec badCodec(&bad.tiff);
    EXPECT_THROW(badCodec.ReadBytes(out.data(), 1000), FileFormatError);
}

TEST(TiffZip, DroppingAnOpenWriteStreamFlushesIt)
{
    TiffStream w;
    {
        TiffZipCodec enc(&w.tiff);
        const QByteArray row(100, 'z');
        enc.WriteBytes(row.constData(), 100);
    }
    TiffStream r(w.written());
    TiffZipCodec dec(&r.tiff);
    QByteArray out(100, 0);
    EXPECT_EQ(dec.ReadBytes(out.data(), 100), 100);
    EXPECT_EQ(out, QByteArray(100, 'z'));
}

TEST(TiffZip, ADroppedStreamWhoseFlushFailsDoesNotThrow)
{
    QByteArray store;
    QBuffer readOnly(&store);
    readOnly.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&readOnly, 0x4949);
    auto enc = std::make_unique<TiffZipCodec>(&tiff);
    const QByteArray row(10, 'z');
    try {
        enc->WriteBytes(row.constData(), 10);
    } catch (const FileFormatError&) {
    }
    EXPECT_NO_THROW(enc.reset());
}

TEST(TiffThunderScan, RunsDeltasAndRawValues)
{
    struct Case { QByteArray code; int width; QByteArray row; const char* why; };
    const Case cases[] = {
        {bytes({0x05}), 5, bytes({0x00, 0x00, 0x00}), "a run of five zeros"},
        {bytes({0xCF}), 1, bytes({0xF0}), "one raw pixel 15"},
        {bytes({0xC3, 0x5B}), 3, bytes({0x34, 0x30}), "raw 3, then deltas +1, skip, -1"},
        {bytes({0xC8, 0x9D}), 3, bytes({0x8B, 0x80}), "raw 8, then 3-bit deltas +3, -3"},
        {bytes({0xC1, 0x03}), 3, bytes({0x11, 0x10}), "a run repeats the last pixel; extra pixels are dropped"},
    };
    for (const Case& c : cases) {
        TiffStream s(c.code);
        s.strips(c.width, 1, 1, 4);
        TiffThunderScanCodec codec(&s.tiff);
        QByteArray out(c.row.size(), char(0xEE));
        EXPECT_EQ(codec.ReadBytes(out.data(), int(out.size())), out.size()) << c.why;
        EXPECT_EQ(out.toHex(), c.row.toHex()) << c.why;
    }
}

TEST(TiffThunderScan, DataEndingEarlyKeepsTheCompletedRows)
{
    TiffStream s(bytes({0xC1, 0xC2, 0xC3}));
    s.strips(2, 2, 1, 4);
    TiffThunderScanCodec codec(&s.tiff);
    quint8 out[2];
    EXPECT_EQ(codec.ReadBytes(out, 2), 1);
    EXPECT_EQ(out[0], 0x12);
}
