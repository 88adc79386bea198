#include "formats/radiance/RadianceRleCodec.h"

#include "formats/BaseReadWrite.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

int NewRleCodec::ReadBytes(void* buffer, int count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    int delivered = 0;
    try {
        stream->ReadU16(); // marker
        stream->ReadU16(); // width
        for (int k = 0; k < 4; ++k) {
            int j = k;
            while (j < count) {
                const unsigned c = stream->ReadU8();
                if (c == 0)
                    return delivered;
                const bool run = c > 128;
                const int length = run ? int(c - 128) : int(c);
                if (run && delivered + length > count)
                    return delivered;
                const unsigned value = run ? stream->ReadU8() : 0;
                for (int i = 0; i < length; ++i) {
                    // Nothing is stored at index count or beyond: a packet that runs past the end
                    // of the scanline ends the call.
                    if (j >= count)
                        return delivered;
                    out[j] = (unsigned char)(run ? value : stream->ReadU8());
                    j += 4;
                    if (++delivered == count)
                        return count;
                }
            }
        }
    } catch (...) {
        return delivered;
    }
    return count;
}

int NewRleCodec::WriteBytes(const void* data, int count)
{
    const auto* in = static_cast<const unsigned char*>(data);
    const int w = count / 4;
    int total = 0;
    try {
        stream->WriteU16(0x0202);
        stream->WriteU16(quint16(w));
        std::vector<unsigned char> b(size_t(std::max(w, 0)));
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < w; ++i)
                b[size_t(i)] = in[4 * i + k];
            int d = 0;
            while (d < w) {
                if (d == w - 1) {
                    stream->WriteU8(1);
                    stream->WriteU8(b[size_t(d)]);
                    total += 2;
                    ++d;
                } else if (b[size_t(d)] == b[size_t(d) + 1]) {
                    int run = 1;
                    while (run < 127 && d + run < w && b[size_t(d + run)] == b[size_t(d)])
                        ++run;
                    stream->WriteU8(quint8(128 + run));
                    stream->WriteU8(b[size_t(d)]);
                    total += 2;
                    d += run;
                } else {
                    int length = 1;
                    while (length < 127 && d + length < w
                           && (d + length == w - 1 || b[size_t(d + length)] != b[size_t(d + length) + 1]))
                        ++length;
                    stream->WriteU8(quint8(length));
                    stream->RawWriteBytes(b.data() + d, length);
                    total += 1 + length;
                    d += length;
                }
            }
        }
    } catch (...) {
        return 0;
    }
    return total;
}

} // namespace Qorva::Document::FileFormat::Codecs
