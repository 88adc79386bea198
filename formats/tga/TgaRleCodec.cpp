#include "formats/tga/TgaRleCodec.h"

#include "formats/BaseReadWrite.h"

#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

// A pixel as bytesPerPixel raw bytes, or one 16-bit value in the stream's byte order.
struct BytePixel
{
    unsigned char b[4];
};

} // namespace

TgaRleCodec::TgaRleCodec(BaseReadWrite* s, int bitsPerPixel) : BaseCodec(s), bytesPerPixel((bitsPerPixel + 7) / 8) {}

// Unit is unsigned char (pixels of bytesPerPixel bytes) or quint16 (one value per pixel).
template <typename Unit>
int TgaRleCodec::decode(Unit* out, int count)
{
    const int p = sizeof(Unit) == 2 ? 1 : bytesPerPixel;
    const auto readPixel = [&](Unit* into) {
        if constexpr (sizeof(Unit) == 2) {
            *into = stream->ReadU16();
        } else {
            // Short pixel reads are not detected: the bytes not read keep their value.
            stream->RawReadBytes(into, p);
        }
    };
    int delivered = 0;
    while (delivered < count) {
        const unsigned h = stream->ReadU8();
        const int n = int(h & 0x7F) + 1;
        if (h & 0x80) {
            Unit pixel[4] = {};
            readPixel(pixel);
            for (int i = 0; i < n && delivered < count; ++i) {
                const int take = std::min(p, count - delivered);
                std::memcpy(out + delivered, pixel, size_t(take) * sizeof(Unit));
                delivered += take;
            }
        } else {
            for (int i = 0; i < n && delivered < count; ++i) {
                if (count - delivered >= p) {
                    readPixel(out + delivered);
                    delivered += p;
                } else {
                    Unit pixel[4] = {};
                    readPixel(pixel);
                    std::memcpy(out + delivered, pixel, size_t(count - delivered) * sizeof(Unit));
                    delivered = count;
                }
            }
        }
    }
    return count;
}

int TgaRleCodec::ReadBytes(void* buffer, int count)
{
    if (bytesPerPixel < 1 || bytesPerPixel > 4 || count <= 0)
        return 0;
    return decode(static_cast<unsigned char*>(buffer), count);
}

int TgaRleCodec::ReadU16s(quint16* buffer, int count)
{
    if (count <= 0)
        return 0;
    return decode(buffer, count);
}

template <typename Unit>
int TgaRleCodec::encode(const Unit* row, int pixels)
{
    const int p = sizeof(Unit) == 2 ? 1 : bytesPerPixel;
    const auto same = [&](int a, int b) { return std::memcmp(row + a * p, row + b * p, size_t(p) * sizeof(Unit)) == 0; };
    int total = 0;
    const auto writePixels = [&](int from, int n) {
        if constexpr (sizeof(Unit) == 2) {
            for (int i = 0; i < n; ++i)
                stream->WriteU16(row[from + i]);
        } else {
            stream->RawWriteBytes(row + from * p, qint64(n) * p);
        }
        total += n * p * int(sizeof(Unit));
    };
    int q = 0;
    while (q < pixels) {
        if (q == pixels - 1) {
            stream->WriteU8(0);
            ++total;
            writePixels(q, 1);
            break;
        }
        if (same(q, q + 1)) {
            int run = 1;
            while (run < 128 && q + run < pixels && same(q, q + run))
                ++run;
            stream->WriteU8(quint8(127 + run));
            ++total;
            writePixels(q, 1);
            q += run;
            continue;
        }
        // A raw packet ends before a pair of equal pixels, before the row's last pixel, at 128.
        int n = 1;
        while (n < 128 && q + n + 1 < pixels && !same(q + n, q + n + 1))
            ++n;
        stream->WriteU8(quint8(n - 1));
        ++total;
        writePixels(q, n);
        q += n;
    }
    return total;
}

int TgaRleCodec::WriteBytes(const void* data, int count)
{
    if (bytesPerPixel < 1 || bytesPerPixel > 4 || count <= 0)
        return 0;
    return encode(static_cast<const unsigned char*>(data), count / bytesPerPixel);
}

int TgaRleCodec::WriteU16s(const quint16* data, int count)
{
    if (count <= 0)
        return 0;
    return encode(data, count);
}

} // namespace Qorva::Document::FileFormat::Codecs
