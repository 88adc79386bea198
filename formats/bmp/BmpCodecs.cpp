#include "formats/bmp/BmpCodecs.h"

#include "formats/BaseReadWrite.h"

#include <bit>
#include <cstring>
#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

// 24 minus the leading zero bits of the mask: positive shifts right, negative shifts left, so
// that the mask's highest bit lands on bit 7.
int shiftOf(quint32 mask) { return 24 - std::countl_zero(mask); }

unsigned channelByte(quint32 value, quint32 mask, int shift)
{
    const quint32 masked = value & mask;
    unsigned x = (shift >= 0 ? masked >> shift : masked << -shift) & 0xFF;
    const int k = std::popcount(mask);
    if (k >= 1 && k < 8)
        for (int s = k; s < 8; s += k)
            x |= x >> s;
    return x & 0xFF;
}

} // namespace

BitFieldsCodec::BitFieldsCodec(BaseReadWrite* s, int bytes) : BaseCodec(s), pixelBytes(bytes) {}

void BitFieldsCodec::setMasks(quint32 red, quint32 green, quint32 blue, quint32 alpha)
{
    redMask = red;
    greenMask = green;
    blueMask = blue;
    alphaMask = alpha;
    redShift = shiftOf(red);
    greenShift = shiftOf(green);
    blueShift = shiftOf(blue);
    if (alpha)
        alphaShift = shiftOf(alpha);
}

void BitFieldsCodec::readMasks()
{
    const quint32 r = stream->ReadU32();
    const quint32 g = stream->ReadU32();
    const quint32 b = stream->ReadU32();
    const quint32 a = stream->ReadU32();
    setMasks(r, g, b, a);
}

int BitFieldsCodec::ReadBytes(void* buffer, int count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    for (int p = 0; p < count / 4; ++p) {
        const quint32 v = pixelBytes == 2 ? stream->ReadU16() : stream->ReadU32();
        out[4 * p] = (unsigned char)channelByte(v, blueMask, blueShift);
        out[4 * p + 1] = (unsigned char)channelByte(v, greenMask, greenShift);
        out[4 * p + 2] = (unsigned char)channelByte(v, redMask, redShift);
        out[4 * p + 3] = alphaMask ? (unsigned char)channelByte(v, alphaMask, alphaShift) : 255;
    }
    return count;
}

BitFields16::BitFields16(BaseReadWrite* s) : BitFieldsCodec(s, 2) { readMasks(); }

BitFields16::BitFields16(BaseReadWrite* s, quint16 red, quint16 green, quint16 blue, quint16 alpha)
    : BitFieldsCodec(s, 2)
{
    setMasks(red, green, blue, alpha);
}

BitFields32::BitFields32(BaseReadWrite* s) : BitFieldsCodec(s, 4) { readMasks(); }

BitFields32::BitFields32(BaseReadWrite* s, quint32 red, quint32 green, quint32 blue, quint32 alpha)
    : BitFieldsCodec(s, 4)
{
    setMasks(red, green, blue, alpha);
}

// --- run-length rows ---------------------------------------------------------------------------------

RleBmpCodec::RleBmpCodec(BaseReadWrite* s, int bitsPerPixel) : BaseCodec(s), bits(bitsPerPixel) {}

void RleBmpCodec::put(unsigned char* row, qint64 index, unsigned value) const
{
    if (bits == 8) {
        row[index] = (unsigned char)value;
        return;
    }
    unsigned char& b = row[index >> 1];
    b = (index & 1) ? (unsigned char)((b & 0xF0) | (value & 0x0F)) : (unsigned char)((b & 0x0F) | (value << 4));
}

qint64 RleBmpCodec::decodeRow(unsigned char* row, qint64 pixels)
{
    qint64 done = 0;
    const auto zeros = [&](qint64 n) {
        for (qint64 i = 0; i < n; ++i)
            put(row, done++, 0);
    };
    const qint64 first = std::min(pixels, pendingZeros);
    zeros(first);
    pendingZeros -= first;
    if (endOfBitmap) {
        zeros(pixels - done);
        return pixels;
    }
    std::vector<unsigned char> literal;
    while (done < pixels) {
        const unsigned n = stream->ReadU8();
        const unsigned v = stream->ReadU8();
        const qint64 remaining = pixels - done;
        if (n > 0) {
            const qint64 run = std::min<qint64>(n, remaining);
            for (qint64 i = 0; i < run; ++i)
                put(row, done++, bits == 8 ? v : ((i & 1) ? v & 0x0F : v >> 4));
            continue;
        }
        switch (v) {
        case 0: // end of line
            if (done > 0) {
                zeros(pixels - done);
                return pixels;
            }
            break;
        case 1: // end of bitmap: the rest of this row and every later row are zeros
            endOfBitmap = true;
            zeros(pixels - done);
            return pixels;
        case 2: { // delta, counted in 64 bits
            const qint64 dx = stream->ReadU8();
            const qint64 dy = stream->ReadU8();
            const qint64 skip = dy * pixels + dx;
            const qint64 now = std::min(skip, remaining);
            zeros(now);
            pendingZeros += skip - now;
            break;
        }
        default: { // absolute run of v pixels
            const qint64 bytes = bits == 8 ? qint64((v + 1) & ~1u) : qint64(((v + 3) & ~3u) / 2);
            literal.resize(size_t(bytes));
            if (stream->RawReadBytes(literal.data(), bytes) != bytes)
                throwFileFormatError("Read error!");
            const qint64 take = std::min<qint64>(v, remaining);
            for (qint64 i = 0; i < take; ++i)
                put(row, done++,
                    bits == 8 ? literal[size_t(i)] : ((i & 1) ? literal[size_t(i >> 1)] & 0x0F : literal[size_t(i >> 1)] >> 4));
            break;
        }
        }
    }
    return done;
}

int RLE8::ReadBytes(void* buffer, int count)
{
    return count <= 0 ? 0 : int(decodeRow(static_cast<unsigned char*>(buffer), count));
}

int RLE4::ReadBytes(void* buffer, int count)
{
    return count <= 0 ? 0 : int(decodeRow(static_cast<unsigned char*>(buffer), qint64(count) * 2) / 2);
}

int RLE8::WriteBytes(const void* data, int count)
{
    const auto* row = static_cast<const unsigned char*>(data);
    const qint64 n = count;
    qint64 p = 0;
    int total = 0;
    const auto byte = [&](unsigned v) {
        stream->WriteU8(quint8(v));
        ++total;
    };
    while (p < n) {
        if (p + 1 < n && row[p + 1] == row[p]) {
            qint64 run = 1;
            while (run < 255 && p + run < n && row[p + run] == row[p])
                ++run;
            byte(unsigned(run));
            byte(row[p]);
            p += run;
            continue;
        }
        // A literal stretch ends before three pairs of equal bytes begin (or a pair at the row's end).
        qint64 i = p;
        while (i < n && i - p < 255) {
            const bool pair = i + 1 < n && row[i] == row[i + 1];
            const bool second = i + 2 >= n || row[i + 1] == row[i + 2];
            const bool third = i + 3 >= n || row[i + 2] == row[i + 3];
            if (pair && second && third)
                break;
            ++i;
        }
        const qint64 length = i - p;
        if (length <= 2) {
            byte(1);
            byte(row[p]);
            p += 1;
        } else {
            byte(0);
            byte(unsigned(length));
            stream->RawWriteBytes(row + p, length);
            total += int(length);
            if (length & 1)
                byte(0);
            p += length;
        }
    }
    byte(0);
    byte(0);
    return total;
}

} // namespace Qorva::Document::FileFormat::Codecs
