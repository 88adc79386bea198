#pragma once

#include <QtGlobal>

namespace Qorva::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

// Between the routed array operations of a stream and the bytes on its device. This class is the
// pass-through codec: every operation forwards to the raw operation of the same element kind of
// the stream it was made for, so a routed read converts the byte order and nothing else.
//
// Contract of every codec:
// - reads fill at most count elements in host byte order and return how many they filled (fewer at
//   the end of the data);
// - writes take count elements in host byte order and return the bytes they put on the device;
// - the codec converts the byte order itself (stream->byteOrder) and does its I/O only through the
//   virtual operations of its stream, never through the device;
// - Begin starts an independent run of data; Finish ends it: a writer flushes and returns the bytes
//   of the flush, a reader gives bytes it read ahead back with UngetByte and returns 0;
// - errors are FileFormatError; short data is a smaller count, not an error.
//
// A codec stays bound to its stream for life: attaching it to another stream with SetCodec does
// not rebind it. The stream owns the codec (through a shared pointer), not the reverse.
class BaseCodec
{
public:
    explicit BaseCodec(BaseReadWrite* stream);
    BaseCodec(const BaseCodec&) = delete;
    BaseCodec& operator=(const BaseCodec&) = delete;
    virtual ~BaseCodec();

    virtual void Begin();
    // A slot no codec uses; returns 0.
    virtual int Reserved();
    virtual int Finish();

    virtual int ReadDoubles(void* buffer, int count);
    virtual int ReadFloats(float* buffer, int count);
    virtual int ReadF24s(void* buffer, int count);
    virtual int ReadF16s(void* buffer, int count);
    virtual int ReadU64s(quint64* buffer, int count);
    virtual int ReadU32s(quint32* buffer, int count);
    virtual int ReadU24s(void* buffer, int count);
    virtual int ReadU16s(quint16* buffer, int count);
    virtual int ReadBytes(void* buffer, int count);

    virtual int WriteDoubles(const double* data, int count);
    virtual int WriteFloats(const float* data, int count);
    virtual int WriteU64s(const quint64* data, int count);
    virtual int WriteU32s(const quint32* data, int count);
    virtual int WriteU16s(const quint16* data, int count);
    virtual int WriteBytes(const void* data, int count);

    BaseReadWrite* stream;
};

} // namespace Codecs
} // namespace Qorva::Document::FileFormat
