#include "formats/codecs/DeflateStream.h"

#include "formats/BaseReadWrite.h"

#include <QLoggingCategory>

namespace Qorva::Document::FileFormat::Codecs {

namespace {
Q_LOGGING_CATEGORY(lcCodecs, "lib.fmt")
}

void giveBackBytes(BaseReadWrite* stream, const quint8* bytes, int count)
{
    if (count <= 0)
        return;
    if (stream->Seek(stream->Pos() - count))
        return;
    for (int i = count - 1; i >= 0; --i)
        stream->UngetByte(char(bytes[i]));
}

DeflateStream::~DeflateStream()
{
    try {
        if ((state_ == DeflateStarted || state_ == Deflating) && lastStream)
            finish(lastStream);
    } catch (const FileFormatError& e) {
        qCWarning(lcCodecs) << "deflate stream dropped unfinished:" << e.message();
    }
    end();
}

void DeflateStream::fail()
{
    throw FileFormatError(QString::fromLatin1(zs.msg ? zs.msg : ""));
}

void DeflateStream::end()
{
    if (state_ <= InflateEnded)
        inflateEnd(&zs);
    else if (state_ != Idle)
        deflateEnd(&zs);
    state_ = Idle;
}

void DeflateStream::reset()
{
    end();
}

void DeflateStream::giveBackInput(BaseReadWrite* stream)
{
    if (zs.avail_in > 0)
        giveBackBytes(stream, zs.next_in, int(zs.avail_in));
    zs.avail_in = 0;
}

int DeflateStream::read(BaseReadWrite* stream, void* out, int count)
{
    if (state_ == InflateEnded || count <= 0)
        return 0;
    if (state_ != InflateStarted && state_ != Inflating) {
        end();
        zs = z_stream{};
        if (inflateInit(&zs) != Z_OK)
            fail();
        state_ = InflateStarted;
    }
    lastStream = stream;
    zs.next_out = static_cast<Bytef*>(out);
    zs.avail_out = uInt(count);
    int ret = Z_OK;
    do {
        if (zs.avail_in == 0) {
            const qint64 got = stream->RawReadBytes(buffer, sizeof buffer);
            if (got < 0)
                fail();
            if (got == 0 && state_ == InflateStarted)
                return 0;
            if (got > 0)
                state_ = Inflating;
            zs.next_in = buffer;
            zs.avail_in = uInt(got);
        }
        ret = inflate(&zs, Z_SYNC_FLUSH);
        if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR)
            fail();
        if (ret == Z_BUF_ERROR)
            return 0;
    } while (zs.avail_out > 0 && ret != Z_STREAM_END);
    if (ret == Z_STREAM_END) {
        state_ = InflateEnded;
        giveBackInput(stream);
    }
    return count - int(zs.avail_out);
}

int DeflateStream::write(BaseReadWrite* stream, const void* data, int count)
{
    if (state_ != DeflateStarted && state_ != Deflating) {
        end();
        zs = z_stream{};
        if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK)
            fail();
        state_ = DeflateStarted;
    }
    lastStream = stream;
    if (count <= 0)
        return 0;
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = uInt(count);
    int written = 0;
    for (;;) {
        zs.next_out = buffer;
        zs.avail_out = sizeof buffer;
        if (deflate(&zs, Z_NO_FLUSH) != Z_OK)
            fail();
        const int produced = int(sizeof buffer - zs.avail_out);
        if (produced > 0)
            written += int(stream->RawWriteBytes(buffer, produced));
        if (zs.avail_out != 0)
            break;
    }
    state_ = Deflating;
    return written;
}

int DeflateStream::finish(BaseReadWrite* stream)
{
    int written = 0;
    if (state_ == DeflateStarted || state_ == Deflating) {
        zs.next_in = nullptr;
        zs.avail_in = 0;
        int ret;
        do {
            zs.next_out = buffer;
            zs.avail_out = sizeof buffer;
            ret = deflate(&zs, Z_FINISH);
            if (ret != Z_OK && ret != Z_STREAM_END) {
                deflateEnd(&zs);
                state_ = Idle;
                fail();
            }
            const int produced = int(sizeof buffer - zs.avail_out);
            if (produced > 0) {
                // Ends the stream before a write error leaves the codec.
                try {
                    written += int(stream->RawWriteBytes(buffer, produced));
                } catch (...) {
                    deflateEnd(&zs);
                    state_ = Idle;
                    throw;
                }
            }
        } while (ret != Z_STREAM_END);
    } else if (state_ <= InflateEnded) {
        giveBackInput(stream);
    }
    end();
    return written;
}

} // namespace Qorva::Document::FileFormat::Codecs
