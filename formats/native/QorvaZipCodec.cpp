#include "formats/native/QorvaZipCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/codecs/DeflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

[[noreturn]] void zlibError(const z_stream& zs)
{
    throw FileFormatError(QString::fromLatin1(zs.msg ? zs.msg : ""));
}

int clampCount(int count, int width)
{
    return std::clamp(count, 0, INT_MAX / width);
}

} // namespace

QorvaZipCodec::QorvaZipCodec(BaseReadWrite* stream_) : BaseCodec(stream_) {}

QorvaZipCodec::~QorvaZipCodec() = default;

qint64 QorvaZipCodec::inflateBytes(void* buffer, qint64 bytes)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        zlibError(zs);
    zs.next_out = static_cast<Bytef*>(buffer);
    zs.avail_out = uInt(std::clamp<qint64>(bytes, 0, INT_MAX));
    for (;;) {
        if (zs.avail_in == 0) {
            const qint64 got = stream->RawReadBytes(ioBuffer, sizeof ioBuffer);
            if (got < 0) {
                inflateEnd(&zs);
                throwFileFormatError("Read error!");
            }
            if (got == 0)
                break;
            zs.next_in = ioBuffer;
            zs.avail_in = uInt(got);
        }
        const int ret = inflate(&zs, Z_SYNC_FLUSH);
        if (ret == Z_STREAM_END)
            break;
        if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR) {
            const FileFormatError error(QString::fromLatin1(zs.msg ? zs.msg : ""));
            inflateEnd(&zs);
            throw error;
        }
        if (zs.avail_out == 0)
            break;
    }
    giveBackBytes(stream, zs.next_in, int(zs.avail_in));
    const qint64 produced = qint64(zs.total_out);
    inflateEnd(&zs);
    return produced;
}

qint64 QorvaZipCodec::deflateBytes(const void* data, qint64 bytes)
{
    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK)
        zlibError(zs);
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = uInt(std::clamp<qint64>(bytes, 0, INT_MAX));
    for (;;) {
        zs.next_out = ioBuffer;
        zs.avail_out = sizeof ioBuffer;
        const int ret = deflate(&zs, Z_FINISH);
        if (ret == Z_STREAM_END)
            break;
        if (ret != Z_OK) {
            const FileFormatError error(QString::fromLatin1(zs.msg ? zs.msg : ""));
            deflateEnd(&zs);
            throw error;
        }
        if (zs.avail_out != 0)
            break;
        try {
            stream->RawWriteBytes(ioBuffer, sizeof ioBuffer);
        } catch (...) {
            deflateEnd(&zs);
            throw;
        }
    }
    const qint64 last = qint64(sizeof ioBuffer - zs.avail_out);
    const qint64 total = qint64(zs.total_out);
    deflateEnd(&zs);
    if (last > 0)
        stream->RawWriteBytes(ioBuffer, last);
    return total;
}

int QorvaZipCodec::readElements(void* buffer, int count, int width)
{
    count = clampCount(count, width);
    const qint64 got = inflateBytes(buffer, qint64(count) * width);
    if (got <= 0)
        return 0;
    const int n = int(got / width);
    if (!stream->IsLittleEndian())
        reverseElements(buffer, n, width);
    return n;
}

const void* QorvaZipCodec::streamOrdered(const void* data, int count, int width)
{
    if (stream->IsLittleEndian() || width == 1)
        return data;
    void* copy = nullptr;
    switch (width) {
    case 2:
        swap16.resize(size_t(count));
        copy = swap16.data();
        break;
    case 4:
        swap32.resize(size_t(count));
        copy = swap32.data();
        break;
    default:
        swap64.resize(size_t(count));
        copy = swap64.data();
        break;
    }
    std::memcpy(copy, data, size_t(count) * size_t(width));
    reverseElements(copy, count, width);
    return copy;
}

int QorvaZipCodec::writeElements(const void* data, int count, int width)
{
    count = clampCount(count, width);
    return int(deflateBytes(streamOrdered(data, count, width), qint64(count) * width));
}

int QorvaZipCodec::ReadDoubles(void* buffer, int count) { return readElements(buffer, count, 8); }
int QorvaZipCodec::ReadFloats(float* buffer, int count) { return readElements(buffer, count, 4); }
int QorvaZipCodec::ReadU16s(quint16* buffer, int count) { return readElements(buffer, count, 2); }
int QorvaZipCodec::ReadBytes(void* buffer, int count) { return readElements(buffer, count, 1); }
int QorvaZipCodec::WriteDoubles(const double* data, int count) { return writeElements(data, count, 8); }
int QorvaZipCodec::WriteFloats(const float* data, int count) { return writeElements(data, count, 4); }
int QorvaZipCodec::WriteU16s(const quint16* data, int count) { return writeElements(data, count, 2); }
int QorvaZipCodec::WriteBytes(const void* data, int count) { return writeElements(data, count, 1); }

int QorvaZipPredCodec::readElements(void* buffer, int count, int width)
{
    if (count != TileElements)
        return QorvaZipCodec::readElements(buffer, count, width);
    blockBuffer.resize(1 + size_t(TileElements) * size_t(width));
    const qint64 got = inflateBytes(blockBuffer.data(), qint64(blockBuffer.size()));
    if (got <= 0)
        return 0;
    const int n = int((got - 1) / width);
    std::memcpy(buffer, blockBuffer.data() + 1, size_t(n) * size_t(width));
    if (!stream->IsLittleEndian())
        reverseElements(buffer, n, width);
    return n;
}

int QorvaZipPredCodec::writeElements(const void* data, int count, int width)
{
    if (count != TileElements)
        return QorvaZipCodec::writeElements(data, count, width);
    blockBuffer.resize(1 + size_t(TileElements) * size_t(width));
    blockBuffer[0] = 0;
    std::memcpy(blockBuffer.data() + 1, data, size_t(TileElements) * size_t(width));
    if (!stream->IsLittleEndian())
        reverseElements(blockBuffer.data() + 1, TileElements, width);
    return int(deflateBytes(blockBuffer.data(), qint64(blockBuffer.size())));
}

} // namespace Qorva::Document::FileFormat::Codecs
