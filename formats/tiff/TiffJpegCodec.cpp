#include "formats/tiff/TiffJpegCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/TiffJpegCodec_p.h"
#include "storage/core/CpuFeatures.h"

#include <QBuffer>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

constexpr quint16 kSOI = 0xFFD8;
constexpr quint16 kSOF0 = 0xFFC0;
constexpr quint16 kSOF1 = 0xFFC1;
constexpr quint16 kDHT = 0xFFC4;
constexpr quint16 kDQT = 0xFFDB;
constexpr quint16 kDRI = 0xFFDD;
constexpr quint16 kAPP0 = 0xFFE0;
constexpr quint16 kAPP14 = 0xFFEE;
constexpr quint16 kSOS = 0xFFDA;
constexpr quint16 kEOI = 0xFFD9;

// Switches a stream to big-endian for as long as it lives.
struct BigEndianScope
{
    explicit BigEndianScope(BaseReadWrite* s) : stream(s), saved(s->byteOrder) { s->byteOrder = BaseReadWrite::BigEndian; }
    ~BigEndianScope() { stream->byteOrder = saved; }
    BaseReadWrite* stream;
    quint16 saved;
};

} // namespace

void TiffJpegCodec::checkSampling(int h, int v)
{
    if (h < 1 || h > 4 || v < 1 || v > 4)
        throwFileFormatError("Damaged file!");
}

const quint8 TiffJpegCodec::kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

const std::array<std::array<float, 8>, 8>& TiffJpegCodec::dctMatrix()
{
    static const auto matrix = [] {
        std::array<std::array<float, 8>, 8> t{};
        for (int n = 0; n < 8; ++n)
            for (int k = 0; k < 8; ++k)
                t[size_t(n)][size_t(k)] =
                    k == 0 ? float(1.0 / std::sqrt(8.0)) : float(std::cos((2 * n + 1) * k * M_PI / 16) / 2);
        return t;
    }();
    return matrix;
}

// The matrices are built while the program starts, before any thread can load a file. The
// transposed copy lets the row pass run along contiguous memory.
static const auto& kDctAtStart = TiffJpegCodec::dctMatrix();
static const auto kDctTransposed = [] {
    std::array<std::array<float, 8>, 8> tt{};
    for (size_t n = 0; n < 8; ++n)
        for (size_t k = 0; k < 8; ++k)
            tt[k][n] = kDctAtStart[n][k];
    return tt;
}();

// The transform and colour kernels of this processor, chosen once: each gives the same floats and
// bytes as the others.
using InverseDct = void (*)(const float*, int, const float*, const float*, float*);
static const InverseDct kInverseDct =
    Qorva::DataStorage::cpuFeatures().avx ? &Detail::inverseDct8x8_avx : &Detail::inverseDct8x8_sse2;
using ColourKernel = void (*)(const float*, const float*, const float*, int, float, quint8*);
static const ColourKernel kYccToRgb8 =
    Qorva::DataStorage::cpuFeatures().avx ? &Detail::yccToRgb8_avx : &Detail::yccToRgb8_sse2;

void TiffJpegCodec::initSampling(TiffFileStruct* tiff)
{
    photometric = tiff->photometric;
    checkSampling(tiff->ycbcrSubH, tiff->ycbcrSubV);
    maxH = quint32(tiff->ycbcrSubH);
    maxV = quint32(tiff->ycbcrSubV);
    const int n = std::clamp(int(samplesPerPixel), 1, 4);
    compH.assign(size_t(n), 1);
    compV.assign(size_t(n), 1);
    compH[0] = quint8(maxH);
    compV[0] = quint8(maxV);
    precision = bitsPerSample;
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff) : TiffCodec(tiff)
{
    initSampling(tiff);
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff, const std::vector<quint32>& qTables,
                             const std::vector<quint32>& dcOffsets, const std::vector<quint32>& acOffsets)
    : TiffCodec(tiff)
{
    initSampling(tiff);
    auto loadHuffman = [this](quint32 offset) {
        quint8 counts[16] = {};
        qint64 at = offset;
        if (stream->ReadBytesAt(counts, 16, at) != 16)
            throwFileFormatError("Read error!");
        int total = 0;
        for (quint8 c : counts)
            total += c;
        std::vector<quint8> symbols(static_cast<size_t>(total));
        if (total > 0 && stream->ReadBytesAt(symbols.data(), total, at) != total)
            throwFileFormatError("Read error!");
        return std::make_shared<const HuffmanTreeData>(counts, symbols.data(), total);
    };
    for (size_t i = 0; i < std::min<size_t>(qTables.size(), 4); ++i) {
        std::vector<quint16> q(64);
        qint64 at = qTables[i];
        for (auto& v : q)
            v = stream->ReadU8At(at);
        quantTables[quint8(i)] = std::move(q);
        quantSel[i] = int(i);
    }
    for (size_t i = 0; i < std::min<size_t>(dcOffsets.size(), 4); ++i) {
        dcTables[quint8(i)] = loadHuffman(dcOffsets[i]);
        dcSel[i] = int(i);
    }
    for (size_t i = 0; i < std::min<size_t>(acOffsets.size(), 4); ++i) {
        acTables[quint8(i)] = loadHuffman(acOffsets[i]);
        acSel[i] = int(i);
    }
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff, const QByteArray& jpegTables) : TiffCodec(tiff)
{
    initSampling(tiff);
    loadTablesArray(jpegTables);
}

void TiffJpegCodec::loadTablesArray(const QByteArray& tables)
{
    QByteArray copy = tables;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite s(&buffer, BaseReadWrite::BigEndian);
    try {
        if (s.ReadU16() != kSOI)
            return;
        while (s.Pos() < s.Size()) {
            const quint16 marker = s.ReadU16();
            if (marker < 0xFF00 || marker == kEOI)
                break;
            const qint64 length = qint64(s.ReadU16()) - 2;
            const qint64 next = s.Pos() + std::max<qint64>(length, 0);
            if (marker == kDHT) {
                if (length < 18)
                    break;
                loadDht(s, length);
            } else if (marker == kDQT) {
                loadDqt(s, length);
            }
            s.Seek(next);
        }
    } catch (const FileFormatError&) {
        // The tables read before the damage stay.
    }
}

void TiffJpegCodec::loadDht(BaseReadWrite& s, qint64 length)
{
    while (length >= 17) {
        const quint8 tc = s.ReadU8();
        quint8 counts[16];
        int total = 0;
        for (auto& c : counts) {
            c = s.ReadU8();
            total += c;
        }
        length -= 17;
        if (total > length)
            throwFileFormatError("Damaged file!");
        std::vector<quint8> symbols(static_cast<size_t>(total));
        for (auto& v : symbols)
            v = s.ReadU8();
        length -= total;
        auto table = std::make_shared<const HuffmanTreeData>(counts, symbols.data(), total);
        if (tc & 0x10)
            acTables[tc & 0x0F] = std::move(table);
        else
            dcTables[tc & 0x0F] = std::move(table);
    }
}

void TiffJpegCodec::loadDqt(BaseReadWrite& s, qint64 length)
{
    while (length >= 65) {
        const quint8 pq = s.ReadU8();
        const bool wide = pq & 0x10;
        if (wide && length < 129)
            throwFileFormatError("Damaged file!");
        std::vector<quint16> q(64);
        for (auto& v : q)
            v = wide ? s.ReadU16() : s.ReadU8();
        quantTables[pq & 0x0F] = std::move(q);
        length -= wide ? 129 : 65;
    }
}

void TiffJpegCodec::setUpBuffers()
{
    const int comps = samplesPerPixel;
    if (comps < 1 || comps > 4 || (precision != 8 && precision != 12) || int(compH.size()) < comps)
        throwFileFormatError("Damaged file!");
    maxValue = (1 << precision) - 1;
    centre = float((1 << precision) + 1) / 2;
    const qint64 mcuWidth = 8 * qint64(maxH);
    const qint64 mcus = (qint64(width) + mcuWidth - 1) / mcuWidth;
    mcuBytes = int((qint64(precision) * comps * mcuWidth + 7) / 8);
    const qint64 stride = checkedSize(mcus * mcuBytes);
    const int bufferedRows = int(8 * maxV);
    rowBuffer.assign(size_t(checkedSize(stride * bufferedRows)), 0);
    rowPtrs.resize(size_t(bufferedRows));
    for (int r = 0; r < bufferedRows; ++r)
        rowPtrs[size_t(r)] = rowBuffer.data() + size_t(r) * size_t(stride);
    mcuPtrs = rowPtrs;
    blocks.resize(size_t(comps));
    for (int c = 0; c < comps; ++c)
        blocks[size_t(c)].assign(size_t(compH[size_t(c)]) * compV[size_t(c)] * 64, 0.0f);
    dcPred.assign(size_t(comps), 0);
    restartCount = 0;
    bitBuffer = 0;
    bitCount = 0;
    rowsDone = 0;
    rowIndex = -1;
    rowsPending = false;
    eoiSeen = false;
    setUpColour();
}

void TiffJpegCodec::Begin()
{
    restartInterval = 0;
    adobeTransform = 0;
    sawJfif = sawAdobe = rgbIds = cmykIds = false;
    {
        BigEndianScope order(stream);
        // A strip too short for a marker carries no header either.
        const qint64 start = stream->Pos();
        quint16 first = 0;
        try {
            first = stream->ReadU16();
        } catch (const FileFormatError&) {
        }
        if (first != kSOI) {
            stream->Seek(start);
        } else {
            for (;;) {
                const quint16 marker = stream->ReadU16();
                if (marker < 0xFF00)
                    break;
                const qint64 length = qint64(stream->ReadU16()) - 2;
                if (marker == kSOF0 || marker == kSOF1) {
                    precision = stream->ReadU8();
                    bitsPerSample = quint8(precision);
                    rows = stream->ReadU16();
                    width = stream->ReadU16();
                    const int n = stream->ReadU8();
                    if (n < 1 || n > 4 || (precision != 8 && precision != 12))
                        throwFileFormatError("Damaged file!");
                    samplesPerPixel = quint8(n);
                    rowBytes = int((qint64(precision) * n * width + 7) / 8);
                    maxH = maxV = 1;
                    compH.assign(size_t(n), 1);
                    compV.assign(size_t(n), 1);
                    char ids[4] = {};
                    for (int i = 0; i < n; ++i) {
                        ids[i] = char(stream->ReadU8());
                        const int sampling = stream->ReadU8();
                        checkSampling(sampling >> 4, sampling & 15);
                        compH[size_t(i)] = quint8(sampling >> 4);
                        compV[size_t(i)] = quint8(sampling & 15);
                        maxH = std::max<quint32>(maxH, compH[size_t(i)]);
                        maxV = std::max<quint32>(maxV, compV[size_t(i)]);
                        quantSel[i] = stream->ReadU8();
                    }
                    rgbIds = n >= 3 && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B';
                    cmykIds = n == 4 && ids[0] == 'C' && ids[1] == 'M' && ids[2] == 'Y' && ids[3] == 'K';
                    stream->Skip(std::max<qint64>(length - 6 - 3 * n, 0));
                } else if (marker == kDHT) {
                    if (length < 18)
                        break;
                    const qint64 next = stream->Pos() + length;
                    loadDht(*stream, length);
                    stream->Seek(next);
                } else if (marker == kDQT) {
                    const qint64 next = stream->Pos() + std::max<qint64>(length, 0);
                    loadDqt(*stream, length);
                    stream->Seek(next);
                } else if (marker == kDRI) {
                    restartInterval = stream->ReadU16();
                    stream->Skip(std::max<qint64>(length - 2, 0));
                } else if (marker == kAPP0 && length >= 14) {
                    sawJfif = stream->ReadByteArray(length).startsWith("JFIF");
                } else if (marker == kAPP14 && length >= 12) {
                    const QByteArray segment = stream->ReadByteArray(length);
                    sawAdobe = true;
                    adobeTransform = segment.size() > 11 ? quint8(segment[11]) : 0;
                } else if (marker == kSOS) {
                    const int n = stream->ReadU8();
                    if (n > 4)
                        throwFileFormatError("Damaged file!");
                    for (int i = 0; i < n; ++i) {
                        stream->ReadU8();
                        const int sel = stream->ReadU8();
                        dcSel[i] = sel >> 4;
                        acSel[i] = sel & 15;
                    }
                    stream->Skip(std::max<qint64>(length - 1 - 2 * n, 0));
                    break;
                } else {
                    stream->Skip(std::max<qint64>(length, 0));
                }
            }
        }
    }
    setUpBuffers();
}

inline quint8 TiffJpegCodec::entropyByte()
{
    // The common case: a byte of data that is not 0xFF, already read ahead.
    if (!eoiSeen && inPos < inEnd) {
        const quint8 b = fillOrderTable[inBuf[inPos]];
        if (b != 0xFF) {
            ++inPos;
            return b;
        }
    }
    return entropyMarkerByte();
}

quint8 TiffJpegCodec::entropyMarkerByte()
{
    if (eoiSeen)
        return 0;
    // Strips end without EOI (ours do): the look-ahead of the last codes runs into the end of the
    // data, which reads as zero bits from then on, as after EOI.
    auto next = [this]() -> int {
        try {
            return fillOrderTable[nextByte()];
        } catch (const FileFormatError&) {
            eoiSeen = true;
            return -1;
        }
    };
    for (;;) {
        const int b = next();
        if (b < 0)
            return 0;
        if (b != 0xFF)
            return quint8(b);
        const int m = next();
        if (m < 0)
            return 0;
        if (m == 0x00)
            return 0xFF;
        if (m >= 0xD0 && m <= 0xD7)
            continue;
        if (m == 0xD9) {
            eoiSeen = true;
            return 0;
        }
        return 0xFF;
    }
}

inline void TiffJpegCodec::fillBits(int n)
{
    if (bitCount >= n)
        return;
    // The common case: bytes other than 0xFF straight from the read-ahead buffer, as many as the
    // buffer holds. Whole bytes only, so the bits of a partial byte stay what they were.
    if (!eoiSeen && inEnd - inPos >= 8) {
        while (bitCount <= 56) {
            const quint8 b = fillOrderTable[inBuf[inPos]];
            if (b == 0xFF)
                break;
            ++inPos;
            bitBuffer = (bitBuffer << 8) | b;
            bitCount += 8;
        }
    }
    while (bitCount < n) {
        bitBuffer = (bitBuffer << 8) | entropyByte();
        bitCount += 8;
    }
}

inline int TiffJpegCodec::getBits(int n)
{
    if (n == 0)
        return 0;
    fillBits(n);
    bitCount -= n;
    return int((bitBuffer >> bitCount) & ((1u << n) - 1));
}

inline int TiffJpegCodec::decodeSymbol(const HuffmanTreeData& table)
{
    if (table.isEmpty())
        throwFileFormatError("Damaged file!");
    // Sixteen bits cover the longest code: the lookup finds codes of up to 7 bits, the tree walk
    // the others, without reading byte by byte.
    fillBits(16);
    const quint32 peek = quint32(bitBuffer >> (bitCount - 16)) & 0xFFFF;
    const auto& e = table.lookup[peek >> 8];
    if (e.length > 0) {
        bitCount -= e.length;
        return e.symbol;
    }
    int node = e.node;
    for (int i = 8; i < 16; ++i) {
        const auto& n = table.nodes[size_t(node)];
        if (n.child[0] < 0) {
            bitCount -= i;
            return n.symbol;
        }
        const int next = n.child[(peek >> (15 - i)) & 1];
        if (next < 0) {
            bitCount -= i + 1;
            return 0;
        }
        node = next;
    }
    bitCount -= 16;
    const auto& n = table.nodes[size_t(node)];
    return n.child[0] < 0 ? n.symbol : 0;
}

static int extend(int v, int s)
{
    return (v >> (s - 1)) ? v : v + 1 - (1 << s);
}

void TiffJpegCodec::resolveTables()
{
    for (int c = 0; c < samplesPerPixel; ++c) {
        const auto dc = dcTables.find(quint8(dcSel[c]));
        const auto ac = acTables.find(quint8(acSel[c]));
        const auto quant = quantTables.find(quint8(quantSel[c]));
        if (dc == dcTables.end() || ac == acTables.end() || quant == quantTables.end())
            throwFileFormatError("Damaged file!");
        dcTable[c] = dc->second.get();
        acTable[c] = ac->second.get();
        quantTable[c] = quant->second.data();
    }
}

void TiffJpegCodec::decodeBlock(int c, float* out)
{
    // Coefficients go straight to their natural positions, dequantised; rowsUsed is one past the
    // last row that holds any.
    alignas(16) float f[64];
    // Sixteen vector stores: a string store of 256 bytes starts slowly, once per block.
    for (int i = 0; i < 64; i += 4)
        _mm_store_ps(f + i, _mm_setzero_ps());
    const quint16* q = quantTable[c];
    int rowsUsed = 0;
    auto put = [&](int z, int value) {
        const int natural = kZigzag[z];
        f[natural] = float(qint64(value) * q[z]);
        rowsUsed = std::max(rowsUsed, (natural >> 3) + 1);
    };
    const int s = decodeSymbol(*dcTable[c]);
    if (s > 16)
        throwFileFormatError("Damaged file!");
    const int v = s ? extend(getBits(s), s) : 0;
    dcPred[size_t(c)] = qint16(dcPred[size_t(c)] + v);
    if (dcPred[size_t(c)] != 0)
        put(0, dcPred[size_t(c)]);
    const HuffmanTreeData& ac = *acTable[c];
    for (int k = 1; k < 64;) {
        const int rs = decodeSymbol(ac);
        if (rs == 0)
            break;
        k += rs >> 4;
        if (k > 63)
            break;
        const int size = rs & 15;
        if (size)
            put(k, extend(getBits(size), size));
        ++k;
    }
    // Rows, then columns of the inverse transform; the rows of zeros below rowsUsed are left out.
    const auto& t = kDctAtStart;
    if (rowsUsed <= 1 && std::all_of(f + 1, f + 8, [](float x) { return x == 0; })) {
        // A flat block: every column of T starts with the same value, so every output is this one.
        const float flat = t[0][0] * (f[0] * t[0][0]);
        std::fill(out, out + 64, rowsUsed ? flat : 0.0f);
        return;
    }
    kInverseDct(f, rowsUsed, kDctTransposed[0].data(), t[0].data(), out);
}

void TiffJpegCodec::decodeMcu()
{
    for (int c = 0; c < samplesPerPixel; ++c) {
        float* b = blocks[size_t(c)].data();
        for (int i = 0; i < compH[size_t(c)] * compV[size_t(c)]; ++i)
            decodeBlock(c, b + i * 64);
    }
    storeMcu();
}

void TiffJpegCodec::setUpColour()
{
    const int comps = samplesPerPixel;
    const bool stored = !sawJfif && ((sawAdobe && (adobeTransform == 0 || (adobeTransform != 1 && photometric == 2))) ||
                                     (!sawAdobe && (rgbIds || photometric == 2)));
    ycck = comps == 4 && sawAdobe && adobeTransform == 2 && !cmykIds;
    convert = comps == 3 ? !stored : ycck;
    // Where each pixel of an MCU finds its sample of each component (replicated chroma).
    const int rowsInMcu = int(8 * maxV);
    const int cols = int(8 * maxH);
    sampleIndex.assign(size_t(comps) * rowsInMcu * cols, 0);
    gather.assign(size_t(rowsInMcu) * size_t(cols) * 3, 0.0f);
    if (comps < 3)
        return;
    for (int c = 0; c < comps; ++c)
        for (int row = 0; row < rowsInMcu; ++row)
            for (int x = 0; x < cols; ++x) {
                const int cy = row * compV[size_t(c)] / int(maxV);
                const int cx = x * compH[size_t(c)] / int(maxH);
                const int blk = (cy >> 3) * compH[size_t(c)] + (cx >> 3);
                sampleIndex[(size_t(row) * cols + x) * comps + c] = blk * 64 + (cy & 7) * 8 + (cx & 7);
            }
}

void TiffJpegCodec::storeMcu()
{
    const int comps = samplesPerPixel;
    const float middle = centre;
    const int top = maxValue;
    auto level = [middle, top](float v) { return std::clamp(int(v + middle), 0, top); };
    if (comps == 1) {
        const float* b = blocks[0].data();
        for (int r = 0; r < 8; ++r)
            for (int x = 0; x < 8; ++x)
                mcuPtrs[size_t(r)][x] = quint8(level(b[r * 8 + x]));
        return;
    }
    if (comps != 3 && comps != 4)
        return;
    const int rowsInMcu = int(8 * maxV);
    const int cols = int(8 * maxH);
    const float* planes[4] = {};
    for (int c = 0; c < comps; ++c)
        planes[c] = blocks[size_t(c)].data();
    const int* index = sampleIndex.data();
    if (comps == 3 && precision == 8 && convert) {
        // Gather the samples of every row of the MCU (chroma replicated), then convert the rows:
        // the conversion reads whole registers, which the single stores of the gathering could not
        // hand on while they were still in flight.
        const bool oneChromaBlock = compH[1] == 1 && compV[1] == 1 && compH[2] == 1 && compV[2] == 1;
        const int shiftH = maxH == 4 ? 2 : maxH == 2 ? 1 : 0;
        for (int row = 0; row < rowsInMcu; ++row) {
            float* yv = gather.data() + size_t(row) * 3 * cols;
            float* cbv = yv + cols;
            float* crv = cbv + cols;
            if (oneChromaBlock && (maxH == 1 || maxH == 2 || maxH == 4)) {
                // The usual layouts: luma rows are contiguous in their blocks, chroma is one block.
                for (int bx = 0; bx < compH[0]; ++bx)
                    std::memcpy(yv + 8 * bx, planes[0] + ((row >> 3) * compH[0] + bx) * 64 + (row & 7) * 8,
                                8 * sizeof(float));
                const int cy = row / int(maxV);
                const float* cbRow = planes[1] + cy * 8;
                const float* crRow = planes[2] + cy * 8;
                if (shiftH == 1) {
                    // Each chroma sample twice, four at a time.
                    for (int x = 0; x < 8; x += 4) {
                        const __m128 b = _mm_loadu_ps(cbRow + x), r = _mm_loadu_ps(crRow + x);
                        _mm_storeu_ps(cbv + 2 * x, _mm_unpacklo_ps(b, b));
                        _mm_storeu_ps(cbv + 2 * x + 4, _mm_unpackhi_ps(b, b));
                        _mm_storeu_ps(crv + 2 * x, _mm_unpacklo_ps(r, r));
                        _mm_storeu_ps(crv + 2 * x + 4, _mm_unpackhi_ps(r, r));
                    }
                } else {
                    for (int x = 0; x < cols; ++x) {
                        cbv[x] = cbRow[x >> shiftH];
                        crv[x] = crRow[x >> shiftH];
                    }
                }
            } else {
                for (int x = 0; x < cols; ++x, index += 3) {
                    yv[x] = planes[0][index[0]];
                    cbv[x] = planes[1][index[1]];
                    crv[x] = planes[2][index[2]];
                }
            }
        }
        for (int row = 0; row < rowsInMcu; ++row) {
            const float* yv = gather.data() + size_t(row) * 3 * cols;
            const float* cbv = yv + cols;
            const float* crv = cbv + cols;
            kYccToRgb8(yv, cbv, crv, cols, middle, mcuPtrs[size_t(row)]);
        }
        return;
    }
    int samples[4];
    for (int row = 0; row < rowsInMcu; ++row) {
        quint8* dst = mcuPtrs[size_t(row)];
        int pending = -1;
        for (int x = 0; x < cols; ++x, index += comps) {
            float v[4];
            for (int c = 0; c < comps; ++c)
                v[c] = planes[c][index[c]];
            if (convert) {
                const float y = v[0], cb = v[1], cr = v[2];
                samples[0] = level(y + 1.402f * cr);
                samples[1] = level(y - 0.34414f * cb - 0.71414f * cr);
                samples[2] = level(y + 1.772f * cb);
                if (ycck)
                    for (int c = 0; c < 3; ++c)
                        samples[c] = top - samples[c];
            } else {
                for (int c = 0; c < 3; ++c)
                    samples[c] = level(v[c]);
            }
            if (comps == 4)
                samples[3] = level(v[3]);
            if (precision == 8) {
                for (int c = 0; c < comps; ++c)
                    *dst++ = quint8(samples[c]);
                continue;
            }
            for (int c = 0; c < comps; ++c) {
                if (pending < 0) {
                    pending = samples[c];
                } else {
                    *dst++ = quint8(pending >> 4);
                    *dst++ = quint8(((pending & 15) << 4) | (samples[c] >> 8));
                    *dst++ = quint8(samples[c] & 255);
                    pending = -1;
                }
            }
        }
    }
}

void TiffJpegCodec::decodeMcuRow()
{
    resolveTables();
    mcuPtrs = rowPtrs;
    const qint64 mcuWidth = 8 * qint64(maxH);
    const qint64 mcus = (qint64(width) + mcuWidth - 1) / mcuWidth;
    for (qint64 m = 0; m < mcus; ++m) {
        decodeMcu();
        if (restartInterval != 0 && ++restartCount >= restartInterval) {
            std::fill(dcPred.begin(), dcPred.end(), 0);
            restartCount = 0;
            // The padding bits of the interval's last byte go; whole bytes buffered were read past
            // the restart marker and stay.
            bitCount -= bitCount % 8;
        }
        for (auto& p : mcuPtrs)
            p += mcuBytes;
    }
}

int TiffJpegCodec::ReadBytes(void* buffer, int count)
{
    if (rowBytes <= 0 || count <= 0 || rowPtrs.empty())
        return 0;
    auto* out = static_cast<quint8*>(buffer);
    const int rowsInMcu = int(8 * maxV);
    const qint64 stride = rowPtrs.size() > 1 ? qint64(rowPtrs[1] - rowPtrs[0]) : qint64(rowBuffer.size());
    const int copyBytes = int(std::min<qint64>(rowBytes, stride));
    InputScope scope(*this);
    int delivered = 0;
    try {
        while (delivered < count) {
            if (rowsDone > rowIndex) {
                decodeMcuRow();
                rowIndex += rowsInMcu;
            }
            const int n = std::min(count - delivered, rowBytes);
            const quint8* src = rowPtrs[size_t(rowsDone - rowIndex - 1 + rowsInMcu)];
            std::memcpy(out + delivered, src, size_t(std::min(n, copyBytes)));
            if (n > copyBytes)
                std::memset(out + delivered + copyBytes, 0, size_t(n - copyBytes));
            ++rowsDone;
            delivered += n;
        }
    } catch (...) {
        // The rows delivered so far.
    }
    return delivered;
}

} // namespace Qorva::Document::FileFormat::Codecs

namespace Qorva::Document::FileFormat::Detail {

void inverseDct8x8(const float* f, int rowsUsed, const float* tt, const float* t, float* out)
{
    float tmp[64];
    for (int r = 0; r < rowsUsed; ++r) {
        float acc[8] = {};
        for (int k = 0; k < 8; ++k) {
            const float fk = f[r * 8 + k];
            for (int n = 0; n < 8; ++n)
                acc[n] += fk * tt[k * 8 + n];
        }
        std::memcpy(tmp + r * 8, acc, sizeof acc);
    }
    for (int m = 0; m < 8; ++m) {
        float acc[8] = {};
        for (int k = 0; k < rowsUsed; ++k)
            for (int n = 0; n < 8; ++n)
                acc[n] += t[m * 8 + k] * tmp[k * 8 + n];
        std::memcpy(out + m * 8, acc, sizeof acc);
    }
}

void yccToRgb8(const float* y, const float* cb, const float* cr, int n, float centre, quint8* rgb)
{
    auto level = [centre](float v) { return quint8(std::clamp(int(v + centre), 0, 255)); };
    for (int i = 0; i < n; ++i) {
        rgb[3 * i] = level(y[i] + 1.402f * cr[i]);
        rgb[3 * i + 1] = level(y[i] - 0.34414f * cb[i] - 0.71414f * cr[i]);
        rgb[3 * i + 2] = level(y[i] + 1.772f * cb[i]);
    }
}

} // namespace Qorva::Document::FileFormat::Detail
