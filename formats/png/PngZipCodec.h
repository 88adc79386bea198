#pragma once
// The deflate codec of PNG image data. Writing, it chooses one scanline filter per row (the
// candidate whose filtered bytes have the least entropy) and deflates the filtered rows into one
// zlib stream; reading, it only inflates and hands the filtered rows, type bytes included, to the
// reader, which reverses the filters itself. Compressed bytes move through the stream's raw byte
// operations, which the PNG stream maps onto its image-data chunks.
#include "formats/codecs/BaseCodec.h"

#include <zlib.h>

#include <array>
#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

class PngZipCodec : public BaseCodec
{
public:
    // level: 0 to 9 for writing, -1 for zlib's default (and for reading).
    PngZipCodec(BaseReadWrite* stream, int samplesPerPixel, int rawDeflate, int level);
    ~PngZipCodec() override;

    void Begin() override;
    int Finish() override;
    int ReadBytes(void* buffer, int count) override;
    int WriteBytes(const void* data, int count) override;
    int WriteU16s(const quint16* data, int count) override;

    // The filter type chosen for the last row written (0 None ... 4 Paeth).
    int lastFilter() const { return chosen; }

    enum class State
    {
        Idle,
        InflateStarted,
        Inflating,
        Deflating
    };

private:
    int writeFiltered(const unsigned char* row, int n, int distance);
    int deflateRow(const unsigned char* data, int n);
    [[noreturn]] void zlibError(const char* fallback);

    int samplesPerPixel;
    int rawDeflate;
    int level;
    z_stream zstream{};
    std::array<unsigned char, 4096> ioBuffer{};
    std::vector<unsigned char> previousRow;
    std::array<std::vector<unsigned char>, 5> candidates;
    std::vector<unsigned char> swapRow;
    // n log n of every count up to the longest row, for the entropy of a histogram.
    std::vector<double> countLogCount;
    State state = State::Idle;
    int chosen = 0;
};

} // namespace Qorva::Document::FileFormat::Codecs
