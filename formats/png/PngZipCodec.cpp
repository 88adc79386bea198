#include "formats/png/PngZipCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/png/PngFilters.h"

#include <cmath>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

PngZipCodec::PngZipCodec(BaseReadWrite* stream_, int spp, int raw, int level_)
    : BaseCodec(stream_), samplesPerPixel(spp < 1 ? 1 : spp), rawDeflate(raw), level(level_)
{
}

PngZipCodec::~PngZipCodec()
{
    try {
        Finish();
    } catch (...) {
        // A failed flush on destruction leaves the stream as written; the writer has already
        // reported its own error.
        if (state == State::Deflating)
            deflateEnd(&zstream);
        state = State::Idle;
    }
}

void PngZipCodec::Begin() { previousRow.clear(); }

void PngZipCodec::zlibError(const char* fallback)
{
    throw FileFormatError(QString::fromLatin1(zstream.msg ? zstream.msg : fallback));
}

int PngZipCodec::ReadBytes(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    if (state == State::Idle) {
        std::memset(&zstream, 0, sizeof(zstream));
        const int rc = rawDeflate ? inflateInit2(&zstream, -15) : inflateInit(&zstream);
        if (rc != Z_OK)
            zlibError("inflate initialisation failed");
        state = State::InflateStarted;
    }
    zstream.next_out = static_cast<Bytef*>(buffer);
    zstream.avail_out = uInt(count);
    int rc = Z_OK;
    do {
        if (zstream.avail_in == 0) {
            const qint64 got = stream->RawReadBytes(ioBuffer.data(), qint64(ioBuffer.size()));
            if (got < 0)
                zlibError("read error");
            if (got == 0 && state == State::InflateStarted)
                return 0;
            if (got > 0)
                state = State::Inflating;
            zstream.next_in = ioBuffer.data();
            zstream.avail_in = uInt(got);
        }
        rc = inflate(&zstream, Z_SYNC_FLUSH);
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            const QString message = QString::fromLatin1(zstream.msg ? zstream.msg : "inflate failed");
            inflateEnd(&zstream);
            state = State::Idle;
            throw FileFormatError(message);
        }
        if (rc == Z_BUF_ERROR) {
            inflateEnd(&zstream);
            state = State::Idle;
            return 0;
        }
    } while (zstream.avail_out > 0 && rc != Z_STREAM_END);
    const int produced = count - int(zstream.avail_out);
    if (rc == Z_STREAM_END) {
        inflateEnd(&zstream);
        state = State::Idle;
    }
    return produced;
}

int PngZipCodec::WriteBytes(const void* data, int count)
{
    if (count <= 0)
        return 0;
    return writeFiltered(static_cast<const unsigned char*>(data), count, samplesPerPixel);
}

int PngZipCodec::WriteU16s(const quint16* data, int count)
{
    if (count <= 0)
        return 0;
    const size_t n = size_t(count) * 2;
    if (swapRow.size() < n)
        swapRow.resize(n);
    const bool little = stream->IsLittleEndian();
    for (size_t i = 0; i < size_t(count); ++i) {
        const quint16 v = data[i];
        swapRow[2 * i] = little ? (unsigned char)(v) : (unsigned char)(v >> 8);
        swapRow[2 * i + 1] = little ? (unsigned char)(v >> 8) : (unsigned char)(v);
    }
    return writeFiltered(swapRow.data(), int(n), 2 * samplesPerPixel);
}

int PngZipCodec::writeFiltered(const unsigned char* row, int n, int d)
{
    const size_t len = size_t(n) + 1;
    if (candidates[0].size() < len)
        for (int t = 0; t < 5; ++t) {
            candidates[size_t(t)].resize(len);
            candidates[size_t(t)][0] = (unsigned char)t;
        }
    if (countLogCount.size() < len + 1) {
        const size_t old = countLogCount.size();
        countLogCount.resize(len + 1);
        for (size_t c = old; c <= len; ++c)
            countLogCount[c] = c ? double(c) * std::log(double(c)) : 0.0;
    }
    const bool hasPrior = !previousRow.empty();
    const int types = hasPrior ? 5 : 2;
    unsigned char* out[5];
    for (int t = 0; t < 5; ++t)
        out[t] = candidates[size_t(t)].data() + 1;
    applyPngFilters(row, hasPrior ? previousRow.data() : nullptr, size_t(n), size_t(d), out);

    // H = -sum p ln p with p = c / N equals ln N - sum(c ln c) / N: the smallest H has the
    // largest sum(c ln c). The type byte counts in the histogram.
    int best = 0;
    double bestSum = -1.0;
    for (int t = 0; t < types; ++t) {
        std::array<unsigned, 256> histogram{};
        const unsigned char* c = candidates[size_t(t)].data();
        for (size_t i = 0; i < len; ++i)
            ++histogram[c[i]];
        double sum = 0.0;
        for (unsigned count : histogram)
            sum += countLogCount[count];
        if (sum > bestSum) {
            bestSum = sum;
            best = t;
        }
    }
    chosen = best;
    previousRow.assign(row, row + n);
    return deflateRow(candidates[size_t(best)].data(), int(len));
}

int PngZipCodec::deflateRow(const unsigned char* data, int n)
{
    if (state == State::Idle) {
        std::memset(&zstream, 0, sizeof(zstream));
        if (deflateInit(&zstream, level) != Z_OK)
            zlibError("deflate initialisation failed");
        state = State::Deflating;
        zstream.next_out = ioBuffer.data();
        zstream.avail_out = uInt(ioBuffer.size());
    }
    int written = 0;
    zstream.next_in = const_cast<Bytef*>(data);
    zstream.avail_in = uInt(n);
    while (zstream.avail_in > 0) {
        if (deflate(&zstream, Z_NO_FLUSH) != Z_OK)
            zlibError("deflate failed");
        if (zstream.avail_out == 0) {
            written += int(stream->RawWriteBytes(ioBuffer.data(), qint64(ioBuffer.size())));
            zstream.next_out = ioBuffer.data();
            zstream.avail_out = uInt(ioBuffer.size());
        }
    }
    // Output held in the buffer goes out now, so that each call hands over what zlib produced.
    const int held = int(ioBuffer.size()) - int(zstream.avail_out);
    if (held > 0) {
        written += int(stream->RawWriteBytes(ioBuffer.data(), held));
        zstream.next_out = ioBuffer.data();
        zstream.avail_out = uInt(ioBuffer.size());
    }
    return written;
}

int PngZipCodec::Finish()
{
    int written = 0;
    if (state == State::Deflating) {
        int rc = Z_OK;
        do {
            zstream.next_in = nullptr;
            zstream.avail_in = 0;
            zstream.next_out = ioBuffer.data();
            zstream.avail_out = uInt(ioBuffer.size());
            rc = deflate(&zstream, Z_FINISH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                const QString message = QString::fromLatin1(zstream.msg ? zstream.msg : "deflate failed");
                deflateEnd(&zstream);
                state = State::Idle;
                throw FileFormatError(message);
            }
            const int produced = int(ioBuffer.size()) - int(zstream.avail_out);
            state = State::Idle; // a write failure below must not flush again on destruction
            if (produced > 0) {
                try {
                    written += int(stream->RawWriteBytes(ioBuffer.data(), produced));
                } catch (...) {
                    deflateEnd(&zstream);
                    throw;
                }
            }
            state = State::Deflating;
        } while (rc != Z_STREAM_END);
        deflateEnd(&zstream);
    } else if (state == State::InflateStarted || state == State::Inflating) {
        inflateEnd(&zstream);
    }
    state = State::Idle;
    return written;
}

} // namespace Qorva::Document::FileFormat::Codecs
