#pragma once

#include "formats/FileFormatError.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class QIODevice;

namespace Qorva::Document::FileFormat {

namespace Codecs {
class BaseCodec;
}

// The typed binary stream of every file format: scalar and array reads and writes in the stream's
// byte order over a QIODevice that the stream never owns, opens or closes, plus array reads and
// writes routed through an attached codec.
//
// Byte order: 0x4949 ("II") is little-endian; every other value behaves as big-endian ("MM").
// Multi-byte elements are moved as opaque units of their width and byte-reversed in a big-endian
// stream; float kinds are never converted to numbers here.
//
// Errors: short scalar reads throw "Read error!", a failed seek of a scalar read at an offset
// "Seek error!", short writes "Write error!" (FileFormatError). Array reads never throw: they
// report the whole elements read, or -1 when the device fails.
class BaseReadWrite
{
public:
    static constexpr quint16 LittleEndian = 0x4949;
    static constexpr quint16 BigEndian = 0x4D4D;

    // byteOrder 0x4D4D gives a big-endian stream, every other value a little-endian one. The
    // device may be null when a derived class assigns it later.
    BaseReadWrite(QIODevice* device, quint16 byteOrder);
    // A second stream over the parent's device and byte order, with a pass-through codec of its
    // own; nothing else is shared.
    explicit BaseReadWrite(BaseReadWrite* parent);
    BaseReadWrite(const BaseReadWrite&) = delete;
    BaseReadWrite& operator=(const BaseReadWrite&) = delete;
    virtual ~BaseReadWrite();

    virtual qint64 Size();
    virtual qint64 Pos();
    virtual bool Seek(qint64 position);

    // Scalar reads. The "At" forms read at offset, leave the device position as it was and move
    // offset past the value; on failure the offset is unchanged.
    virtual quint8 ReadU8At(qint64& offset);
    virtual quint8 ReadU8();
    virtual void UngetByte(char byte);
    virtual quint16 ReadU16At(qint64& offset);
    virtual quint16 ReadU16();
    virtual quint32 ReadU32At(qint64& offset);
    virtual quint32 ReadU32();
    virtual quint64 ReadU64At(qint64& offset);
    virtual quint64 ReadU64();
    virtual float ReadFloatAt(qint64& offset);
    virtual float ReadFloat();
    virtual double ReadDoubleAt(qint64& offset);
    virtual double ReadDouble();

    // Array reads at an offset: the whole elements read (0 when the seek fails, -1 on a device
    // error); the offset moves past them, the device position is restored.
    virtual qint64 ReadU32sAt(quint32* buffer, qint64 count, qint64& offset);
    virtual qint64 ReadU16sAt(quint16* buffer, qint64 count, qint64& offset);
    virtual qint64 ReadBytesAt(void* buffer, qint64 count, qint64& offset);

    // Raw array reads at the position: the whole elements read, -1 on a device error.
    virtual qint64 RawReadDoubles(void* buffer, qint64 count);
    virtual qint64 RawReadFloats(void* buffer, qint64 count);
    virtual qint64 RawReadF24s(void* buffer, qint64 count);
    virtual qint64 RawReadF16s(void* buffer, qint64 count);
    virtual qint64 RawReadU64s(void* buffer, qint64 count);
    virtual qint64 RawReadU32s(void* buffer, qint64 count);
    virtual qint64 RawReadU24s(void* buffer, qint64 count);
    virtual qint64 RawReadU16s(void* buffer, qint64 count);
    // One device read; its result, -1 included.
    virtual qint64 RawReadBytes(void* buffer, qint64 count);

    virtual bool WriteU8(quint8 value);
    virtual qint64 WriteU16(quint16 value);
    virtual qint64 WriteU32(quint32 value);
    virtual qint64 WriteU64(quint64 value);
    virtual qint64 WriteFloat(float value);
    virtual qint64 WriteDouble(double value);
    // Every byte of the text and a terminating 0; nothing for a null pointer.
    virtual void WriteCString(const char* text);

    // Raw array writes: the bytes written (count x width).
    virtual qint64 RawWriteDoubles(const double* data, qint64 count);
    virtual qint64 RawWriteFloats(const float* data, qint64 count);
    virtual qint64 RawWriteU64s(const quint64* data, qint64 count);
    virtual qint64 RawWriteU32s(const quint32* data, qint64 count);
    virtual qint64 RawWriteU16s(const quint16* data, qint64 count);
    virtual qint64 RawWriteBytes(const void* data, qint64 count);

    bool Skip(qint64 n);
    // Up to n bytes, fewer at the end of the data; never throws.
    QByteArray ReadByteArray(qint64 n);
    QByteArray ReadAll();

    std::shared_ptr<Codecs::BaseCodec> GetCodec() const;
    // The codec keeps the stream it was made for.
    void SetCodec(std::shared_ptr<Codecs::BaseCodec> codec);

    // Routed through the attached codec.
    int ReadDoubles(void* buffer, int count);
    int ReadFloats(float* buffer, int count);
    int ReadU64s(quint64* buffer, int count);
    int ReadU32s(quint32* buffer, int count);
    int ReadU24s(void* buffer, int count);
    int ReadU16s(quint16* buffer, int count);
    int ReadBytes(void* buffer, int count);
    int WriteDoubles(const double* data, int count);
    int WriteFloats(const float* data, int count);
    int WriteU16s(const quint16* data, int count);
    int WriteBytes(const void* data, int count);

    bool IsLittleEndian() const { return byteOrder == LittleEndian; }
    QIODevice* Device() const { return device; }

    // 0x4949 little-endian, anything else big-endian; derived classes set it from a header.
    quint16 byteOrder;

protected:
    QIODevice* device;

private:
    template <typename T>
    T readScalar();
    template <typename T>
    T readScalarAt(qint64& offset);
    template <typename T>
    qint64 writeScalar(T value);
    qint64 readArrayAt(void* buffer, qint64 count, int width, qint64& offset);
    qint64 rawReadArray(void* buffer, qint64 count, int width);
    template <typename T>
    qint64 rawWriteArray(const T* data, qint64 count, qint64 (BaseReadWrite::*writer)(T));

    std::shared_ptr<Codecs::BaseCodec> codec;
};

// Reverses the bytes of each of count elements of the given width in place.
void reverseElements(void* buffer, qint64 count, int width);

} // namespace Qorva::Document::FileFormat
