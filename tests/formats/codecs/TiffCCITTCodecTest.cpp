// The CCITT codecs on small hand-made strips: run codes, fill order, row framing of each
// compression, two-dimensional rows against their reference, and corrupt or short data.
#include "CodecTestSupport.h"

#include "formats/tiff/TiffCCITTCodec.h"

#include <gtest/gtest.h>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

namespace {

// Bits written as text ("0011 0101"), most significant bit of each byte first, zero padded.
QByteArray bits(const std::string& text)
{
    QByteArray out;
    int n = 0, acc = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            continue;
        acc = (acc << 1) | (c == '1');
        if (++n == 8) {
            out.append(char(acc));
            n = acc = 0;
        }
    }
    if (n)
        out.append(char(acc << (8 - n)));
    return out;
}

QByteArray reversed(const QByteArray& in)
{
    QByteArray out = in;
    for (auto& c : out)
        c = char(kReverseBits[quint8(c)]);
    return out;
}

template <typename Codec>
QByteArray decode(const QByteArray& strip, int width, int rows, int fillOrder = 1, quint32 t4Options = 0,
                  int* got = nullptr)
{
    TiffStream s(strip);
    s.strips(width, rows, 1, 1);
    s.tiff.fillOrder = fillOrder;
    s.tiff.t4Options = t4Options;
    Codec codec(&s.tiff);
    codec.Begin();
    QByteArray out(codec.rowBytes * rows, char(0xEE));
    int total = 0;
    for (int r = 0; r < rows; ++r)
        total += codec.ReadBytes(out.data() + r * codec.rowBytes, codec.rowBytes);
    if (got)
        *got = total;
    return out;
}

// White run 8 is 10011, black run 0 is 0000110111; white 0 is 00110101, black 8 is 000101.
const char* kWhite8Black0 = "10011 0000110111";
const char* kWhite0Black8 = "00110101 000101";
const char* kEol = "000000000001";

} // namespace

TEST(TiffCCITT, ModifiedHuffmanRowsAndFillOrder)
{
    struct Case { std::string code; QByteArray row; };
    const Case cases[] = {{kWhite8Black0, bytes({0x00})}, {kWhite0Black8, bytes({0xFF})},
                          {"0111 10 1000", bytes({0x38})}, // white 2, black 3, white 3
                          // make-up white 64 and white 2, black 1, white 6
                          {"11011 0111 010 1110", bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x00})}};
    const int widths[] = {8, 8, 8, 73};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(decode<TiffCCITTRLECodec>(bits(c.code), widths[i], 1).toHex(), c.row.toHex()) << c.code;
        EXPECT_EQ(decode<TiffCCITTRLECodec>(reversed(bits(c.code)), widths[i], 1, 2).toHex(), c.row.toHex())
            << "fill order 2: " << c.code;
    }
}

TEST(TiffCCITT, RowFramingOfEachCompression)
{
    // Two rows of width 8: all white (white 8 ends the row in 5 bits), then all black.
    const QByteArray rle = bits(std::string("10011 000") + kWhite0Black8);
    EXPECT_EQ(decode<TiffCCITTRLECodec>(rle, 8, 2).toHex(), "00ff");
    // Word framing: the 5 bits of the first row are padded to 16.
    const QByteArray rlew = bits(std::string("10011 000 00000000") + kWhite0Black8);
    EXPECT_EQ(decode<TiffCCITTRLEWCodec>(rlew, 8, 2).toHex(), "00ff");
    // T.4 one-dimensional: any number of zero fill bits before each EOL.
    const QByteArray t4 = bits(std::string("0000") + kEol + "10011" + "0000000000000" + kEol + kWhite0Black8);
    EXPECT_EQ(decode<TiffCCITT_T4Codec>(t4, 8, 2).toHex(), "00ff");
}

TEST(TiffCCITT, TwoDimensionalRowsFollowTheirReference)
{
    // T.4 with T4Options 1: row 1 one-dimensional (tag 1) white 2 black 3 white 3; row 2 coded
    // against it with V0, V0, V0 (tag 0): the same changes.
    const QByteArray t4 = bits(std::string(kEol) + "1" + "0111 10 1000" + kEol + "0" + "1 1 1");
    EXPECT_EQ(decode<TiffCCITT_T4Codec>(t4, 8, 2, 1, 1).toHex(), "3838");
    // T.6: the first reference is all white: horizontal white 2 black 3, then V0 against the
    // white reference's end; the next row V0, VR1 (black one longer), V0.
    const QByteArray t6 = bits("001 0111 10 1" "1 011 1");
    EXPECT_EQ(decode<TiffCCITT_T6Codec>(t6 + QByteArray(2, 0), 8, 2).toHex(), "383c");
}

TEST(TiffCCITT, EndOfBlockAndShortDataKeepTheCompletedRows)
{
    // T.6: after one all-white row (V0), an EOL ends the strip.
    int got = -1;
    const QByteArray eofb = bits(std::string("1") + kEol + kEol);
    decode<TiffCCITT_T6Codec>(eofb, 8, 3, 1, 0, &got);
    EXPECT_EQ(got, 1);
    // Modified Huffman cut in the middle of row 3 of 4 rows.
    const QByteArray rle = bits(std::string("10011 000 10011 000 00110101"));
    decode<TiffCCITTRLECodec>(rle, 8, 4, 1, 0, &got);
    EXPECT_EQ(got, 2);
}

TEST(TiffCCITT, CorruptCodesEndTheRowNotTheStrip)
{
    struct Case { std::string code; int width; const char* row; const char* why; };
    const Case cases[] = {
        {"0111 10 1100", 8, "38", "runs past the width are clipped"},
        {"000000000000000", 16, "0000", "an EOL inside a row ends it"},
        {"1111 0000000010000", 8, "00", "an invalid black code after white 7 ends the row"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode<TiffCCITTRLECodec>(bits(c.code) + QByteArray(4, 0), c.width, 1).toHex(), c.row) << c.why;
    // T.6: row 2 is V0, VR1 and then VL3, which would move back before a0: the row ends there and
    // the strip goes on.
    const QByteArray t6 = bits("001 0111 10 1" "1 011 0000010" "1 1 1");
    EXPECT_EQ(decode<TiffCCITT_T6Codec>(t6 + QByteArray(2, 0), 8, 2).toHex(), "383c");
}
