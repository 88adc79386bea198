// The PSD channel codecs: PackBits, zlib, and zlib with delta prediction.
#include "formats/BaseReadWrite.h"
#include "formats/codecs/PackBits.h"
#include "formats/psd/PackBitsCodec.h"
#include "formats/psd/ZipCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

int clampCount(int count, int width)
{
    return std::clamp(count, 0, INT_MAX / width);
}

// The elements in the stream's byte order: data itself in a little-endian stream, else a reversed
// copy in scratch.
template <typename T>
const void* orderedCopy(BaseReadWrite* stream, const void* data, int count, std::vector<T>& scratch)
{
    if (stream->IsLittleEndian())
        return data;
    scratch.resize(size_t(count));
    std::memcpy(scratch.data(), data, size_t(count) * sizeof(T));
    reverseElements(scratch.data(), count, int(sizeof(T)));
    return scratch.data();
}

// Each element minus the one before it (the first minus 0), into out.
template <typename T>
void differences(const T* in, int count, T* out)
{
    T previous = 0;
    for (int i = 0; i < count; ++i) {
        out[i] = T(in[i] - previous);
        previous = in[i];
    }
}

// The running sum of the elements, in place: the inverse of differences().
template <typename T>
void runningSum(T* p, int count)
{
    for (int i = 1; i < count; ++i)
        p[i] = T(p[i] + p[i - 1]);
}

} // namespace

// PackBits.

int PackBitsCodec::ReadBytes(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    unpackBits(static_cast<quint8*>(buffer), count, [this] { return stream->ReadU8(); });
    return count;
}

int PackBitsCodec::readElements(void* buffer, int count, int width)
{
    count = clampCount(count, width);
    int n = PackBitsCodec::ReadBytes(buffer, count * width);
    if (n <= 0)
        return n;
    n /= width;
    if (!stream->IsLittleEndian())
        reverseElements(buffer, n, width);
    return n;
}

int PackBitsCodec::ReadU16s(quint16* buffer, int count) { return readElements(buffer, count, 2); }
int PackBitsCodec::ReadFloats(float* buffer, int count) { return readElements(buffer, count, 4); }

int PackBitsCodec::WriteBytes(const void* data, int count)
{
    packed.clear();
    if (count > 0)
        packBits(static_cast<const quint8*>(data), count, packed);
    return int(stream->RawWriteBytes(packed.data(), qint64(packed.size())));
}

int PackBitsCodec::WriteU16s(const quint16* data, int count)
{
    count = clampCount(count, 2);
    return PackBitsCodec::WriteBytes(orderedCopy(stream, data, count, u16Scratch), count * 2);
}

int PackBitsCodec::WriteFloats(const float* data, int count)
{
    count = clampCount(count, 4);
    return PackBitsCodec::WriteBytes(orderedCopy(stream, data, count, u32Scratch), count * 4);
}

// zlib.

int ZipCodec::Finish()
{
    return zip.finish(stream);
}

int ZipCodec::ReadBytes(void* buffer, int count)
{
    return inflateBytes(buffer, count);
}

int ZipCodec::readElements(void* buffer, int count, int width)
{
    count = clampCount(count, width);
    int n = inflateBytes(buffer, count * width);
    if (n <= 0)
        return n;
    n /= width;
    if (!stream->IsLittleEndian())
        reverseElements(buffer, n, width);
    return n;
}

int ZipCodec::ReadU16s(quint16* buffer, int count) { return readElements(buffer, count, 2); }
int ZipCodec::ReadFloats(float* buffer, int count) { return readElements(buffer, count, 4); }

const void* ZipCodec::streamOrdered(const void* data, int count, int width)
{
    return width == 2 ? orderedCopy(stream, data, count, u16Scratch) : orderedCopy(stream, data, count, u32Scratch);
}

int ZipCodec::WriteBytes(const void* data, int count)
{
    return deflateBytes(data, std::max(count, 0));
}

int ZipCodec::WriteU16s(const quint16* data, int count)
{
    count = clampCount(count, 2);
    return deflateBytes(streamOrdered(data, count, 2), count * 2);
}

int ZipCodec::WriteFloats(const float* data, int count)
{
    count = clampCount(count, 4);
    return deflateBytes(streamOrdered(data, count, 4), count * 4);
}

// zlib with prediction.

int ZipPredCodec::WriteBytes(const void* data, int count)
{
    count = std::max(count, 0);
    byteScratch.resize(size_t(count));
    differences(static_cast<const quint8*>(data), count, byteScratch.data());
    return deflateBytes(byteScratch.data(), count);
}

int ZipPredCodec::ReadBytes(void* buffer, int count)
{
    const int got = inflateBytes(buffer, count);
    if (got > 1 && count != 1)
        runningSum(static_cast<quint8*>(buffer), got);
    return got;
}

int ZipPredCodec::WriteU16s(const quint16* data, int count)
{
    count = clampCount(count, 2);
    u16Scratch.resize(size_t(count));
    differences(data, count, u16Scratch.data());
    if (!stream->IsLittleEndian())
        reverseElements(u16Scratch.data(), count, 2);
    return deflateBytes(u16Scratch.data(), count * 2);
}

int ZipPredCodec::ReadU16s(quint16* buffer, int count)
{
    const int n = readElements(buffer, count, 2);
    if (n >= 2 && count != 1)
        runningSum(buffer, n);
    return n;
}

int ZipPredCodec::WriteFloats(const float* data, int count)
{
    count = clampCount(count, 4);
    byteScratch.resize(size_t(count));
    quint8 previous = 0;
    int written = 0;
    for (int plane = 0; plane < 4; ++plane) {
        const int shift = 24 - 8 * plane;
        for (int i = 0; i < count; ++i) {
            quint32 word;
            std::memcpy(&word, data + i, 4);
            const quint8 b = quint8(word >> shift);
            byteScratch[size_t(i)] = quint8(b - previous);
            previous = b;
        }
        written += deflateBytes(byteScratch.data(), count);
    }
    return written;
}

int ZipPredCodec::ReadFloats(float* buffer, int count)
{
    count = clampCount(count, 4);
    byteScratch.resize(size_t(count));
    std::vector<quint32> words(size_t(count), 0);
    quint8 sum = 0;
    int got = 0;
    for (int plane = 0; plane < 4; ++plane) {
        got = inflateBytes(byteScratch.data(), count);
        for (int i = 0; i < std::max(got, 0); ++i) {
            sum = quint8(sum + byteScratch[size_t(i)]);
            words[size_t(i)] = (words[size_t(i)] << 8) | sum;
        }
    }
    std::memcpy(buffer, words.data(), size_t(count) * 4);
    return got;
}

} // namespace Qorva::Document::FileFormat::Codecs
