#include "formats/BaseReadWrite.h"

#include "formats/codecs/BaseCodec.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Qorva::Document::FileFormat {

namespace {

template <typename U>
void swapEach(unsigned char* p, qint64 count)
{
    for (qint64 i = 0; i < count; ++i, p += sizeof(U)) {
        U v;
        std::memcpy(&v, p, sizeof(U));
        if constexpr (sizeof(U) == 2)
            v = __builtin_bswap16(v);
        else if constexpr (sizeof(U) == 4)
            v = __builtin_bswap32(v);
        else
            v = __builtin_bswap64(v);
        std::memcpy(p, &v, sizeof(U));
    }
}

// The byte count of count elements of width bytes, bounded so that it never overflows; a negative
// count reads nothing.
qint64 byteCount(qint64 count, int width)
{
    if (count <= 0)
        return 0;
    return std::min(count, std::numeric_limits<qint64>::max() / width) * width;
}

} // namespace

void reverseElements(void* buffer, qint64 count, int width)
{
    auto* p = static_cast<unsigned char*>(buffer);
    switch (width) {
    case 2:
        swapEach<quint16>(p, count);
        break;
    case 3:
        for (qint64 i = 0; i < count; ++i, p += 3)
            std::swap(p[0], p[2]);
        break;
    case 4:
        swapEach<quint32>(p, count);
        break;
    case 8:
        swapEach<quint64>(p, count);
        break;
    default:
        break;
    }
}

BaseReadWrite::BaseReadWrite(QIODevice* device_, quint16 order)
    : byteOrder(order == BigEndian ? BigEndian : LittleEndian),
      device(device_),
      codec(std::make_shared<Codecs::BaseCodec>(this))
{
}

BaseReadWrite::BaseReadWrite(BaseReadWrite* parent)
    : byteOrder(parent->byteOrder), device(parent->device), codec(std::make_shared<Codecs::BaseCodec>(this))
{
}

BaseReadWrite::~BaseReadWrite() = default;

qint64 BaseReadWrite::Size()
{
    return device->size();
}

qint64 BaseReadWrite::Pos()
{
    return device->pos();
}

bool BaseReadWrite::Seek(qint64 position)
{
    return device->seek(position);
}

// The value of the stream-ordered bytes.
template <typename T>
static T valueOf(unsigned char (&bytes)[sizeof(T)], bool littleEndian)
{
    if (!littleEndian)
        reverseElements(bytes, 1, sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T>
T BaseReadWrite::readScalar()
{
    unsigned char bytes[sizeof(T)];
    if (device->read(reinterpret_cast<char*>(bytes), sizeof(T)) != qint64(sizeof(T)))
        throwFileFormatError("Read error!");
    return valueOf<T>(bytes, IsLittleEndian());
}

template <typename T>
T BaseReadWrite::readScalarAt(qint64& offset)
{
    const qint64 saved = Pos();
    if (!Seek(offset))
        throwFileFormatError("Seek error!");
    unsigned char bytes[sizeof(T)];
    if (device->read(reinterpret_cast<char*>(bytes), sizeof(T)) != qint64(sizeof(T))) {
        Seek(saved);
        throwFileFormatError("Read error!");
    }
    Seek(saved);
    offset += qint64(sizeof(T));
    return valueOf<T>(bytes, IsLittleEndian());
}

template <typename T>
qint64 BaseReadWrite::writeScalar(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (!IsLittleEndian())
        reverseElements(bytes, 1, sizeof(T));
    if (device->write(reinterpret_cast<const char*>(bytes), sizeof(T)) != qint64(sizeof(T)))
        throwFileFormatError("Write error!");
    return sizeof(T);
}

quint8 BaseReadWrite::ReadU8At(qint64& offset) { return readScalarAt<quint8>(offset); }
quint8 BaseReadWrite::ReadU8() { return readScalar<quint8>(); }
void BaseReadWrite::UngetByte(char byte) { device->ungetChar(byte); }
quint16 BaseReadWrite::ReadU16At(qint64& offset) { return readScalarAt<quint16>(offset); }
quint16 BaseReadWrite::ReadU16() { return readScalar<quint16>(); }
quint32 BaseReadWrite::ReadU32At(qint64& offset) { return readScalarAt<quint32>(offset); }
quint32 BaseReadWrite::ReadU32() { return readScalar<quint32>(); }
quint64 BaseReadWrite::ReadU64At(qint64& offset) { return readScalarAt<quint64>(offset); }
quint64 BaseReadWrite::ReadU64() { return readScalar<quint64>(); }
float BaseReadWrite::ReadFloatAt(qint64& offset) { return readScalarAt<float>(offset); }
float BaseReadWrite::ReadFloat() { return readScalar<float>(); }
double BaseReadWrite::ReadDoubleAt(qint64& offset) { return readScalarAt<double>(offset); }
double BaseReadWrite::ReadDouble() { return readScalar<double>(); }

qint64 BaseReadWrite::readArrayAt(void* buffer, qint64 count, int width, qint64& offset)
{
    const qint64 saved = Pos();
    if (!Seek(offset))
        return 0;
    const qint64 got = device->read(static_cast<char*>(buffer), byteCount(count, width));
    Seek(saved);
    if (got < 0)
        return -1;
    const qint64 n = got / width;
    offset += n * width;
    if (!IsLittleEndian())
        reverseElements(buffer, n, width);
    return n;
}

qint64 BaseReadWrite::ReadU32sAt(quint32* buffer, qint64 count, qint64& offset)
{
    return readArrayAt(buffer, count, 4, offset);
}

qint64 BaseReadWrite::ReadU16sAt(quint16* buffer, qint64 count, qint64& offset)
{
    return readArrayAt(buffer, count, 2, offset);
}

qint64 BaseReadWrite::ReadBytesAt(void* buffer, qint64 count, qint64& offset)
{
    return readArrayAt(buffer, count, 1, offset);
}

qint64 BaseReadWrite::rawReadArray(void* buffer, qint64 count, int width)
{
    const qint64 got = device->read(static_cast<char*>(buffer), byteCount(count, width));
    if (got < 0)
        return -1;
    const qint64 n = got / width;
    if (!IsLittleEndian())
        reverseElements(buffer, n, width);
    return n;
}

qint64 BaseReadWrite::RawReadDoubles(void* buffer, qint64 count) { return rawReadArray(buffer, count, 8); }
qint64 BaseReadWrite::RawReadFloats(void* buffer, qint64 count) { return rawReadArray(buffer, count, 4); }
qint64 BaseReadWrite::RawReadF24s(void* buffer, qint64 count) { return rawReadArray(buffer, count, 3); }
qint64 BaseReadWrite::RawReadF16s(void* buffer, qint64 count) { return rawReadArray(buffer, count, 2); }
qint64 BaseReadWrite::RawReadU64s(void* buffer, qint64 count) { return rawReadArray(buffer, count, 8); }
qint64 BaseReadWrite::RawReadU32s(void* buffer, qint64 count) { return rawReadArray(buffer, count, 4); }
qint64 BaseReadWrite::RawReadU24s(void* buffer, qint64 count) { return rawReadArray(buffer, count, 3); }
qint64 BaseReadWrite::RawReadU16s(void* buffer, qint64 count) { return rawReadArray(buffer, count, 2); }

qint64 BaseReadWrite::RawReadBytes(void* buffer, qint64 count)
{
    return device->read(static_cast<char*>(buffer), count);
}

bool BaseReadWrite::WriteU8(quint8 value)
{
    if (!device->putChar(char(value)))
        throwFileFormatError("Write error!");
    return true;
}

qint64 BaseReadWrite::WriteU16(quint16 value) { return writeScalar(value); }
qint64 BaseReadWrite::WriteU32(quint32 value) { return writeScalar(value); }
qint64 BaseReadWrite::WriteU64(quint64 value) { return writeScalar(value); }
qint64 BaseReadWrite::WriteFloat(float value) { return writeScalar(value); }
qint64 BaseReadWrite::WriteDouble(double value) { return writeScalar(value); }

void BaseReadWrite::WriteCString(const char* text)
{
    if (!text)
        return;
    for (const char* p = text; *p; ++p)
        WriteU8(quint8(*p));
    WriteU8(0);
}

template <typename T>
qint64 BaseReadWrite::rawWriteArray(const T* data, qint64 count, qint64 (BaseReadWrite::*writer)(T))
{
    if (count <= 0)
        return 0;
    if (IsLittleEndian()) {
        const qint64 bytes = count * qint64(sizeof(T));
        if (device->write(reinterpret_cast<const char*>(data), bytes) != bytes)
            throwFileFormatError("Write error!");
        return bytes;
    }
    qint64 written = 0;
    for (qint64 i = 0; i < count; ++i)
        written += (this->*writer)(data[i]);
    return written;
}

qint64 BaseReadWrite::RawWriteDoubles(const double* data, qint64 count)
{
    return rawWriteArray(data, count, &BaseReadWrite::WriteDouble);
}

qint64 BaseReadWrite::RawWriteFloats(const float* data, qint64 count)
{
    return rawWriteArray(data, count, &BaseReadWrite::WriteFloat);
}

qint64 BaseReadWrite::RawWriteU64s(const quint64* data, qint64 count)
{
    return rawWriteArray(data, count, &BaseReadWrite::WriteU64);
}

qint64 BaseReadWrite::RawWriteU32s(const quint32* data, qint64 count)
{
    return rawWriteArray(data, count, &BaseReadWrite::WriteU32);
}

qint64 BaseReadWrite::RawWriteU16s(const quint16* data, qint64 count)
{
    return rawWriteArray(data, count, &BaseReadWrite::WriteU16);
}

qint64 BaseReadWrite::RawWriteBytes(const void* data, qint64 count)
{
    if (count <= 0)
        return 0;
    if (device->write(static_cast<const char*>(data), count) != count)
        throwFileFormatError("Write error!");
    return count;
}

bool BaseReadWrite::Skip(qint64 n)
{
    return Seek(Pos() + n);
}

QByteArray BaseReadWrite::ReadByteArray(qint64 n)
{
    if (n <= 0)
        return {};
    // QIODevice::read sizes its result by the request first; a request beyond the data would
    // allocate for nothing.
    if (!device->isSequential())
        n = std::min(n, std::max<qint64>(device->size() - device->pos(), 0));
    return n > 0 ? device->read(n) : QByteArray();
}

QByteArray BaseReadWrite::ReadAll()
{
    return device->readAll();
}

std::shared_ptr<Codecs::BaseCodec> BaseReadWrite::GetCodec() const
{
    return codec;
}

void BaseReadWrite::SetCodec(std::shared_ptr<Codecs::BaseCodec> newCodec)
{
    if (newCodec)
        codec = std::move(newCodec);
}

int BaseReadWrite::ReadDoubles(void* buffer, int count) { return codec->ReadDoubles(buffer, count); }
int BaseReadWrite::ReadFloats(float* buffer, int count) { return codec->ReadFloats(buffer, count); }
int BaseReadWrite::ReadU64s(quint64* buffer, int count) { return codec->ReadU64s(buffer, count); }
int BaseReadWrite::ReadU32s(quint32* buffer, int count) { return codec->ReadU32s(buffer, count); }
int BaseReadWrite::ReadU24s(void* buffer, int count) { return codec->ReadU24s(buffer, count); }
int BaseReadWrite::ReadU16s(quint16* buffer, int count) { return codec->ReadU16s(buffer, count); }
int BaseReadWrite::ReadBytes(void* buffer, int count) { return codec->ReadBytes(buffer, count); }
int BaseReadWrite::WriteDoubles(const double* data, int count) { return codec->WriteDoubles(data, count); }
int BaseReadWrite::WriteFloats(const float* data, int count) { return codec->WriteFloats(data, count); }
int BaseReadWrite::WriteU16s(const quint16* data, int count) { return codec->WriteU16s(data, count); }
int BaseReadWrite::WriteBytes(const void* data, int count) { return codec->WriteBytes(data, count); }

} // namespace Qorva::Document::FileFormat
