// The writing side of TiffJpegCodec: tables from the quality, the JPEGTables array, strip headers
// and baseline Huffman coding of MCU rows.
#include "formats/tiff/TiffJpegCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

// ITU-T T.81 Annex K: quantisation tables (natural order) and Huffman code tables (counts, then symbols).
constexpr quint8 kLumaQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};
constexpr quint8 kChromaQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

struct HuffmanCodeTable
{
    quint8 counts[16];
    quint8 symbols[162];
    int symbolCount;
};

constexpr HuffmanCodeTable kDcLuma = {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12};
constexpr HuffmanCodeTable kDcChroma = {{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
                                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12};
constexpr HuffmanCodeTable kAcLuma = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
     0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
     0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
     0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
     0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
     0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
     0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
     0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa},
    162};
constexpr HuffmanCodeTable kAcChroma = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
     0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
     0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
     0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
     0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
     0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
     0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
     0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa},
    162};

[[noreturn]] void fail(const char* text)
{
    // The encoder's table and coefficient errors are stored untranslated.
    throw FileFormatError(QString::fromLatin1(text));
}

// T.81 Annex C: code lengths from the counts, codes in increasing order.
void buildEncodeTable(const HuffmanCodeTable& source, bool dc, TiffJpegCodec::HuffmanEncodeTable& table)
{
    table = {};
    quint32 code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < source.counts[length - 1]; ++i) {
            if (k >= source.symbolCount || code >= (1u << length))
                fail("Bad huff table");
            const int symbol = source.symbols[k++];
            if ((dc && symbol > 15) || table.length[symbol] != 0)
                fail("Bad huff table");
            table.code[symbol] = code++;
            table.length[symbol] = quint8(length);
        }
        code <<= 1;
    }
}

int bitsOf(int v)
{
    v = v < 0 ? -v : v;
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

} // namespace

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff, int quality) : TiffCodec(tiff)
{
    quality = std::max(quality, 0);
    const int scale = quality == 0 ? 5000 : quality < 50 ? 5000 / quality : quality <= 100 ? 200 - 2 * quality : 0;
    for (int t = 0; t < 2; ++t) {
        const quint8* base = t == 0 ? kLumaQuant : kChromaQuant;
        std::vector<quint16> q(64);
        for (int z = 0; z < 64; ++z)
            q[size_t(z)] = quint16(std::clamp((scale * base[kZigzag[z]] + 50) / 100, 1, 255));
        quantTables[quint8(t)] = std::move(q);
    }
    buildEncodeTable(kDcLuma, true, encodeTables[0]);
    buildEncodeTable(kDcChroma, true, encodeTables[1]);
    buildEncodeTable(kAcLuma, false, encodeTables[2]);
    buildEncodeTable(kAcChroma, false, encodeTables[3]);
    photometric = tiff->photometric;
    checkSampling(tiff->ycbcrSubH, tiff->ycbcrSubV);
    maxH = quint32(tiff->ycbcrSubH);
    maxV = quint32(tiff->ycbcrSubV);
    const int n = samplesPerPixel;
    if (n != 1 && n != 3 && n != 4)
        throwFileFormatError("Damaged file!");
    compH.assign(size_t(n), 1);
    compV.assign(size_t(n), 1);
    for (int c = 0; c < n; ++c) {
        const bool luma = c == 0 || c == 3;
        if (luma) {
            compH[size_t(c)] = quint8(maxH);
            compV[size_t(c)] = quint8(maxV);
        }
        quantSel[c] = dcSel[c] = acSel[c] = luma ? 0 : 1;
    }
    cmykIds = tiff->colorModel == 3;
    precision = 8;
    bitsPerSample = 8;
    rowBytes = width * n;
    setUpBuffers();
}

QByteArray TiffJpegCodec::BuildJpegTables()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite s(&buffer, BaseReadWrite::BigEndian);
    s.WriteU16(0xFFD8);
    for (const auto& [number, table] : quantTables) {
        const bool wide = std::any_of(table.begin(), table.end(), [](quint16 v) { return v > 255; });
        s.WriteU16(0xFFDB);
        s.WriteU16(wide ? 131 : 67);
        s.WriteU8(quint8((wide ? 0x10 : 0) | number));
        for (quint16 v : table) {
            if (wide)
                s.WriteU16(v);
            else
                s.WriteU8(quint8(v));
        }
    }
    auto dht = [&s](const HuffmanCodeTable& source, quint8 classAndNumber) {
        s.WriteU16(0xFFC4);
        s.WriteU16(quint16(2 + 1 + 16 + source.symbolCount));
        s.WriteU8(classAndNumber);
        s.RawWriteBytes(source.counts, 16);
        s.RawWriteBytes(source.symbols, source.symbolCount);
    };
    dht(kDcLuma, 0x00);
    dht(kAcLuma, 0x10);
    if (quantTables.size() > 1) {
        dht(kDcChroma, 0x01);
        dht(kAcChroma, 0x11);
    }
    s.WriteU16(0xFFD9);
    return bytes;
}

void TiffJpegCodec::writeStripHeader()
{
    const int n = samplesPerPixel;
    const quint16 saved = stream->byteOrder;
    stream->byteOrder = BaseReadWrite::BigEndian;
    try {
        stream->WriteU16(0xFFD8);
        if (cmykIds) {
            stream->WriteU16(0xFFEE);
            stream->WriteU16(14);
            stream->RawWriteBytes("Adobe", 5);
            stream->WriteU16(100);
            stream->WriteU16(0);
            stream->WriteU16(0);
            stream->WriteU8(2);
        }
        stream->WriteU16(0xFFC0);
        stream->WriteU16(quint16(8 + 3 * n));
        stream->WriteU8(8);
        stream->WriteU16(quint16(rows));
        stream->WriteU16(quint16(width));
        stream->WriteU8(quint8(n));
        for (int c = 0; c < n; ++c) {
            stream->WriteU8(quint8(c + 1));
            stream->WriteU8(quint8((compH[size_t(c)] << 4) | compV[size_t(c)]));
            stream->WriteU8(quint8(quantSel[c]));
        }
        stream->WriteU16(0xFFDA);
        stream->WriteU16(quint16(6 + 2 * n));
        stream->WriteU8(quint8(n));
        for (int c = 0; c < n; ++c) {
            stream->WriteU8(quint8(c + 1));
            stream->WriteU8(quint8((dcSel[c] << 4) | acSel[c]));
        }
        stream->WriteU8(0);
        stream->WriteU8(63);
        stream->WriteU8(0);
    } catch (...) {
        stream->byteOrder = saved;
        throw;
    }
    stream->byteOrder = saved;
    std::fill(dcPred.begin(), dcPred.end(), 0);
    bitBuffer = 0;
    bitCount = 0;
    rowsDone = 0;
    rowIndex = int(8 * maxV) - 1;
    rowsPending = false;
    out.clear();
}

void TiffJpegCodec::BeginStrip(int rowCount)
{
    rows = rowCount;
    writeStripHeader();
}

void TiffJpegCodec::BeginTile(int tileWidth, int rowCount)
{
    if (tileWidth != width) {
        width = tileWidth;
        rowBytes = int(checkedSize(qint64(width) * samplesPerPixel));
        setUpBuffers();
    }
    rows = rowCount;
    writeStripHeader();
}

int TiffJpegCodec::WriteBytes(const void* data, int count)
{
    const auto* in = static_cast<const quint8*>(data);
    const int rowsInMcu = int(8 * maxV);
    for (int done = 0; done < count && rowBytes > 0;) {
        const int n = std::min(rowBytes, count - done);
        std::memcpy(rowPtrs[size_t(rowsDone - rowIndex - 1 + rowsInMcu)], in + done, size_t(n));
        done += n;
        ++rowsDone;
        if (rowsDone > rowIndex) {
            encodeMcuRow();
            rowIndex += rowsInMcu;
            rowsPending = false;
        } else {
            rowsPending = true;
        }
    }
    flushOutput();
    return count;
}

int TiffJpegCodec::Finish()
{
    if (rowsPending) {
        encodeMcuRow();
        rowsPending = false;
    }
    putBits(0x7F, 7);
    flushOutput();
    return 0;
}

void TiffJpegCodec::putBits(quint32 bits, int n)
{
    bitBuffer = (bitBuffer << n) | (bits & ((1u << n) - 1));
    bitCount += n;
    while (bitCount >= 8) {
        const quint8 byte = quint8(bitBuffer >> (bitCount - 8));
        out.push_back(byte);
        if (byte == 0xFF)
            out.push_back(0);
        bitCount -= 8;
    }
    bitBuffer &= (1u << bitCount) - 1;
}

void TiffJpegCodec::putSymbol(const HuffmanEncodeTable& table, int symbol)
{
    if (table.length[symbol] == 0)
        fail("Invalid Huffman table entry");
    putBits(table.code[symbol], table.length[symbol]);
}

void TiffJpegCodec::flushOutput()
{
    if (!out.empty())
        stream->RawWriteBytes(out.data(), qint64(out.size()));
    out.clear();
}

void TiffJpegCodec::encodeBlock(int c, const float* block)
{
    const auto& t = dctMatrix();
    // Forward transform with the transposed matrix: rows, then columns.
    float tmp[64];
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            float sum = 0;
            for (int n = 0; n < 8; ++n)
                sum += block[r * 8 + n] * t[size_t(n)][size_t(k)];
            tmp[r * 8 + k] = sum;
        }
    const std::vector<quint16>& q = quantTables[quint8(quantSel[c])];
    int coef[64];
    for (int z = 0; z < 64; ++z) {
        const int natural = kZigzag[z];
        const int u = natural >> 3, v = natural & 7;
        float sum = 0;
        for (int m = 0; m < 8; ++m)
            sum += t[size_t(m)][size_t(u)] * tmp[m * 8 + v];
        coef[z] = int(sum / float(q[size_t(z)]));
    }
    const int dcTable = dcSel[c];
    const int acTable = 2 + acSel[c];
    const int d = coef[0] - dcPred[size_t(c)];
    dcPred[size_t(c)] = qint16(coef[0]);
    int n = bitsOf(d);
    if (n > 11)
        fail("Bad DCT coefficient");
    putSymbol(encodeTables[dcTable], n);
    if (n)
        putBits(quint32(d < 0 ? d - 1 : d), n);
    int zeros = 0;
    for (int k = 1; k < 64; ++k) {
        const int v = coef[k];
        if (v == 0) {
            ++zeros;
            continue;
        }
        while (zeros >= 16) {
            putSymbol(encodeTables[acTable], 0xF0);
            zeros -= 16;
        }
        n = bitsOf(v);
        if (n > 10)
            fail("Bad DCT coefficient");
        putSymbol(encodeTables[acTable], (zeros << 4) + n);
        putBits(quint32(v < 0 ? v - 1 : v), n);
        zeros = 0;
    }
    if (zeros > 0)
        putSymbol(encodeTables[acTable], 0);
}

void TiffJpegCodec::encodeMcu()
{
    const int comps = samplesPerPixel;
    const int rowsInMcu = int(8 * maxV);
    const int cols = int(8 * maxH);
    for (auto& b : blocks)
        std::fill(b.begin(), b.end(), 0.0f);
    auto at = [this](int c, int y, int x) -> float& {
        const int blk = (y >> 3) * compH[size_t(c)] + (x >> 3);
        return blocks[size_t(c)][size_t(blk * 64 + (y & 7) * 8 + (x & 7))];
    };
    for (int row = 0; row < rowsInMcu; ++row) {
        const quint8* src = mcuPtrs[size_t(row)];
        for (int x = 0; x < cols; ++x, src += comps) {
            if (comps == 1) {
                at(0, row, x) = float(src[0]) - 128;
                continue;
            }
            float r = src[0], g = src[1], b = src[2];
            if (comps == 4) {
                r = 255 - r;
                g = 255 - g;
                b = 255 - b;
                at(3, row, x) = float(src[3]) - 128;
            }
            at(0, row, x) = 0.299f * r + 0.587f * g + 0.114f * b - 128;
            const int cy = row / int(maxV), cx = x / int(maxH);
            at(1, cy, cx) += -0.16874f * r - 0.33126f * g + 0.5f * b;
            at(2, cy, cx) += 0.5f * r - 0.41869f * g - 0.08131f * b;
        }
    }
    if (comps >= 3) {
        const float area = float(maxH * maxV);
        for (int c = 1; c <= 2; ++c)
            for (float& v : blocks[size_t(c)])
                v /= area;
    }
    for (int c = 0; c < comps; ++c) {
        const float* b = blocks[size_t(c)].data();
        for (int i = 0; i < compH[size_t(c)] * compV[size_t(c)]; ++i)
            encodeBlock(c, b + i * 64);
    }
}

void TiffJpegCodec::encodeMcuRow()
{
    mcuPtrs = rowPtrs;
    const qint64 mcuWidth = 8 * qint64(maxH);
    const qint64 mcus = (qint64(width) + mcuWidth - 1) / mcuWidth;
    for (qint64 m = 0; m < mcus; ++m) {
        encodeMcu();
        for (auto& p : mcuPtrs)
            p += mcuBytes;
    }
}

} // namespace Qorva::Document::FileFormat::Codecs
