// Feeds arbitrary bytes to the strip, tile and block decoders of the TIFF, native and PSD formats.
//   byte 0    the decoder (see kDecoders)
//   bytes 1-2 width: 1 + v % 1024, or 0xFFFF for a width of 0x7FFFFFFF 16-bit samples, a row no
//             buffer can hold
//   byte 3    rows: 1 + v % 64
//   byte 4    samples per pixel: 1 + v % 5
//   byte 5    bits per sample: one of 1, 4, 8, 12, 16, 32
//   byte 6    flags: 1 FillOrder 2, 2 tiled, 4 encode the decoded rows and drop the codec unfinished,
//             8 T4Options bit 0, bits 4-5 and 6-7 the YCbCr subsampling (1, 2, 4 or 3)
//   byte 7    n: the next 4n bytes are the JPEGTables of the JPEG decoder
//   the rest  the encoded data
// Malformed data may give FileFormatError, never a crash, a hang or an allocation beyond what the
// bounded geometry (or a JPEG frame header) asks for.
#include "formats/BaseReadWrite.h"
#include "formats/native/QorvaLossyCodec.h"
#include "formats/native/QorvaZipCodec.h"
#include "formats/psd/PackBitsCodec.h"
#include "formats/psd/ZipCodec.h"
#include "formats/tiff/TiffCodec.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;

namespace {

struct Decoder
{
    int compression;   // a TIFF Compression value, or 0 for the native and PSD codecs
    int photometric;
    int other;         // 1 native zip, 2 native zip with prediction, 3 lossy, 4 PSD PackBits, 5 PSD zip, 6 PSD zip with prediction
};

constexpr Decoder kDecoders[] = {
    {1, 2, 0},     {1, 6, 0},     {2, 0, 0},     {3, 0, 0},     {4, 0, 0},     {5, 2, 0},     {5, 6, 0},
    {7, 6, 0},     {7, 2, 0},     {8, 2, 0},     {32771, 0, 0}, {32773, 2, 0}, {32809, 2, 0}, {34676, 32844, 0},
    {34676, 32845, 0}, {34677, 32845, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}, {0, 0, 6},
};
constexpr int kSubsampling[4] = {1, 2, 4, 3};
constexpr int kBits[6] = {1, 4, 8, 12, 16, 32};

void runTiff(const Decoder& d, QByteArray& data, const uint8_t* h, const QByteArray& tables)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer, (h[6] & 1) ? 0x4D4D : 0x4949);
    const int w = (h[1] | (h[2] << 8)) == 0xFFFF ? 0x7FFFFFFF : 1 + (h[1] | (h[2] << 8)) % 1024;
    tiff.imageWidth = w;
    tiff.rowsPerStrip = tiff.imageLength = 1 + h[3] % 64;
    tiff.samplesPerPixel = 1 + h[4] % 5;
    tiff.bitsPerSample = w == 0x7FFFFFFF ? 16 : kBits[h[5] % 6];
    tiff.fillOrder = (h[6] & 1) ? 2 : 1;
    tiff.tiled = h[6] & 2;
    tiff.tileWidth = tiff.tiled ? std::min(w, 256) : 0;
    tiff.tileLength = tiff.rowsPerStrip;
    tiff.t4Options = (h[6] & 8) ? 1 : 0;
    tiff.ycbcrSubH = kSubsampling[(h[6] >> 4) & 3];
    tiff.ycbcrSubV = kSubsampling[(h[6] >> 6) & 3];
    tiff.compression = d.compression;
    tiff.photometric = d.photometric;
    tiff.jpegTables = tables;
    std::shared_ptr<TiffCodec> codec;
    try {
        codec = makeTiffReadCodec(&tiff);
        codec->Begin();
    } catch (const FileFormatError&) {
        return;
    }
    // A frame header may ask for other rows; a bounded number of them is enough.
    const int rows = std::clamp(codec->rows, 0, 64);
    std::vector<quint8> row(size_t(std::max(codec->rowBytes, 1)));
    std::vector<quint8> all;
    for (int r = 0; r < rows; ++r) {
        try {
            if (codec->ReadBytes(row.data(), codec->rowBytes) <= 0)
                break;
        } catch (const FileFormatError&) {
            break;
        }
        all.insert(all.end(), row.begin(), row.end());
    }
    if (!(h[6] & 4) || all.empty())
        return;
    // Written back through the writing codec of the same compression, then dropped unfinished.
    QByteArray out;
    QBuffer outBuffer(&out);
    outBuffer.open(QIODevice::WriteOnly);
    TiffFileStruct writer(&outBuffer, tiff.byteOrder);
    writer.imageWidth = codec->width;
    writer.rowsPerStrip = std::max(codec->rows, 1);
    writer.samplesPerPixel = codec->samplesPerPixel;
    writer.bitsPerSample = 8;
    writer.colorModel = 2;
    try {
        auto encoder = makeTiffWriteCodec(&writer, d.compression == 7 ? 7 : d.compression, 75);
        encoder->BeginStrip(writer.rowsPerStrip);
        encoder->WriteBytes(all.data(), int(std::min<size_t>(all.size(), size_t(encoder->rowBytes) * 64)));
    } catch (const FileFormatError&) {
    }
}

void runBlock(const Decoder& d, QByteArray& data, const uint8_t* h)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, (h[6] & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    std::unique_ptr<BaseCodec> codec;
    switch (d.other) {
    case 1: codec = std::make_unique<QorvaZipCodec>(&stream); break;
    case 2: codec = std::make_unique<QorvaZipPredCodec>(&stream); break;
    case 3: codec = std::make_unique<QorvaLossyCodec>(&stream); break;
    case 4: codec = std::make_unique<PackBitsCodec>(&stream); break;
    case 5: codec = std::make_unique<ZipCodec>(&stream); break;
    default: codec = std::make_unique<ZipPredCodec>(&stream); break;
    }
    // Whole tiles, or rows of the bounded width.
    const int count = (h[6] & 2) ? 4096 : 1 + (h[1] | (h[2] << 8)) % 1024;
    std::vector<double> elements(static_cast<size_t>(count));
    const int rows = 1 + h[3] % 64;
    try {
        for (int r = 0; r < rows; ++r) {
            int got = 0;
            switch (h[5] % 4) {
            case 0: got = codec->ReadBytes(elements.data(), count); break;
            case 1: got = codec->ReadU16s(reinterpret_cast<quint16*>(elements.data()), count); break;
            case 2: got = codec->ReadFloats(reinterpret_cast<float*>(elements.data()), count); break;
            default: got = codec->ReadDoubles(elements.data(), count); break;
            }
            if (got <= 0)
                break;
        }
        codec->Finish();
    } catch (const FileFormatError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    const Decoder& d = kDecoders[data[0] % std::size(kDecoders)];
    const size_t tableBytes = std::min<size_t>(size_t(data[7]) * 4, size - 8);
    const QByteArray tables(reinterpret_cast<const char*>(data + 8), int(tableBytes));
    QByteArray body(reinterpret_cast<const char*>(data + 8 + tableBytes), int(size - 8 - tableBytes));
    if (d.compression)
        runTiff(d, body, data, tables);
    else
        runBlock(d, body, data);
    return 0;
}
