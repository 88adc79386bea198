#pragma once

#include <QtGlobal>

#include <zlib.h>

namespace Qorva::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

// One zlib stream that spans several calls, as the TIFF Deflate and PSD zip codecs drive it: the
// first read starts inflating, the first write starts deflating (level Z_DEFAULT_COMPRESSION), and
// Finish ends the stream. Input is read ahead in chunks of 4096 bytes; when the stream ends (or
// Finish is called while reading) the bytes read ahead but not consumed go back to the device, so
// it stands right after the compressed data.
//
// zlib failures throw FileFormatError with zlib's own message (untranslated, empty when zlib gives
// none). Destroying an open stream ends it: a deflate stream is flushed first, and a write error of
// that flush is logged, not thrown.
class DeflateStream
{
public:
    enum State { InflateStarted = 0, Inflating = 1, InflateEnded = 2, DeflateStarted = 3, Deflating = 4, Idle = 5 };

    DeflateStream() = default;
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    ~DeflateStream();

    // Back to Idle without touching the device (a new strip follows); an open stream is ended.
    void reset();
    // Up to count bytes; 0 once the stream has ended, and 0 when the data ends before it.
    int read(BaseReadWrite* stream, void* buffer, int count);
    // The bytes this call put on the device.
    int write(BaseReadWrite* stream, const void* data, int count);
    // Ends the stream; the bytes of the flush when deflating, 0 when inflating.
    int finish(BaseReadWrite* stream);

    State state() const { return state_; }

private:
    [[noreturn]] void fail();
    void giveBackInput(BaseReadWrite* stream);
    void end();

    z_stream zs{};
    alignas(32) quint8 buffer[4096];
    State state_ = Idle;
    BaseReadWrite* lastStream = nullptr;
};

// Gives the count bytes before the stream's position back to its device (moving it back, or,
// on a sequential device, ungetting them last byte first from bytes).
void giveBackBytes(BaseReadWrite* stream, const quint8* bytes, int count);

} // namespace Codecs
} // namespace Qorva::Document::FileFormat
