// The TIFF and native codecs on 24-megapixel RGB data beside their peers, in one run:
//   Deflate strips (TiffZipCodec) beside zlib's own compress2/uncompress at the same level,
//   LZW strips beside libtiff's LZW on the same strips,
//   the TIFF JPEG decoder beside libjpeg-turbo on one baseline 4:2:0 stream.
// Each figure is the best of three runs; the ratio is ours over the peer's time.
// Peers serve the benchmark only: nothing of libtiff or libjpeg reaches the formats library.
#include "formats/tiff/TiffCodec.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/TiffJpegCodec.h"

#include <QBuffer>
#include <QFile>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <jpeglib.h>
#include <random>
#include <tiffio.h>
#include <vector>
#include <zlib.h>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kSpp = 3, kRowsPerStrip = 16;
constexpr int kRowBytes = kWidth * kSpp;

double bestOf3(const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void report(const char* what, double ours, double peer, double limit)
{
    std::printf("%-34s ours %7.3f s   peer %7.3f s   ratio %5.2f (target <= %.1f)\n", what, ours, peer, ours / peer,
                limit);
}

// A photograph-like picture: smooth shading, edges and a little noise.
std::vector<quint8> makeImage()
{
    std::vector<quint8> image(size_t(kRowBytes) * kHeight);
    std::mt19937 rng(1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < kSpp; ++c) {
                const double v = 128 + 80 * std::sin(x * 0.004 + c) * std::cos(y * 0.003 - c) +
                                 (((x >> 7) + (y >> 7)) & 1 ? 25 : -25) + int(rng() % 7) - 3;
                image[(size_t(y) * kWidth + x) * kSpp + c] = quint8(std::clamp(int(v), 0, 255));
            }
    return image;
}

struct Strips
{
    std::vector<QByteArray> data;
};

void setGeometry(TiffFileStruct& tiff)
{
    tiff.imageWidth = kWidth;
    tiff.imageLength = kHeight;
    tiff.rowsPerStrip = kRowsPerStrip;
    tiff.samplesPerPixel = kSpp;
    tiff.bitsPerSample = 8;
}

Strips encodeOurs(const std::vector<quint8>& image, int compression)
{
    Strips out;
    for (int y0 = 0; y0 < kHeight; y0 += kRowsPerStrip) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TiffFileStruct tiff(&buffer, 0x4949);
        setGeometry(tiff);
        auto codec = makeTiffWriteCodec(&tiff, compression, 75);
        const int rows = std::min(kRowsPerStrip, kHeight - y0);
        codec->BeginStrip(rows);
        for (int r = 0; r < rows; ++r)
            codec->WriteBytes(image.data() + size_t(y0 + r) * kRowBytes, kRowBytes);
        codec->Finish();
        buffer.close();
        out.data.push_back(bytes);
    }
    return out;
}

void decodeOurs(Strips& strips, int compression, std::vector<quint8>& image)
{
    for (size_t s = 0; s < strips.data.size(); ++s) {
        QBuffer buffer(&strips.data[s]);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer, 0x4949);
        setGeometry(tiff);
        tiff.compression = compression;
        auto codec = makeTiffReadCodec(&tiff);
        codec->Begin();
        const int y0 = int(s) * kRowsPerStrip;
        for (int r = 0; r < std::min(kRowsPerStrip, kHeight - y0); ++r)
            codec->ReadBytes(image.data() + size_t(y0 + r) * kRowBytes, kRowBytes);
    }
}

void zlibBench(const std::vector<quint8>& image)
{
    Strips ours;
    const double enc = bestOf3([&] { ours = encodeOurs(image, 8); });
    std::vector<std::vector<Bytef>> theirs;
    const double encPeer = bestOf3([&] {
        theirs.clear();
        for (int y0 = 0; y0 < kHeight; y0 += kRowsPerStrip) {
            const uLong n = uLong(std::min(kRowsPerStrip, kHeight - y0)) * kRowBytes;
            std::vector<Bytef> z(compressBound(n));
            uLongf size = uLongf(z.size());
            compress2(z.data(), &size, image.data() + size_t(y0) * kRowBytes, n, Z_DEFAULT_COMPRESSION);
            z.resize(size);
            theirs.push_back(std::move(z));
        }
    });
    report("Deflate strips, encode", enc, encPeer, 1.1);
    std::vector<quint8> back(image.size());
    const double dec = bestOf3([&] { decodeOurs(ours, 8, back); });
    const double decPeer = bestOf3([&] {
        for (size_t s = 0; s < theirs.size(); ++s) {
            uLongf size = uLongf(kRowsPerStrip) * kRowBytes;
            uncompress(back.data() + s * size_t(kRowsPerStrip) * kRowBytes, &size, theirs[s].data(),
                       uLong(theirs[s].size()));
        }
    });
    report("Deflate strips, decode", dec, decPeer, 1.1);
}

void lzwBench(const std::vector<quint8>& image)
{
    const char* path = "/tmp/qorva-codecs-bench.tiff";
    auto writeLibtiff = [&] {
        TIFF* tif = TIFFOpen(path, "w");
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, kSpp);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        for (int s = 0; s * kRowsPerStrip < kHeight; ++s) {
            const int rows = std::min(kRowsPerStrip, kHeight - s * kRowsPerStrip);
            TIFFWriteEncodedStrip(tif, uint32_t(s), const_cast<quint8*>(image.data()) + size_t(s) * kRowsPerStrip * kRowBytes,
                                  tmsize_t(rows) * kRowBytes);
        }
        TIFFClose(tif);
    };
    Strips ours;
    const double enc = bestOf3([&] { ours = encodeOurs(image, 5); });
    const double encPeer = bestOf3(writeLibtiff);
    report("LZW strips, encode", enc, encPeer, 1.2);
    // The same strips (libtiff's) through both decoders.
    Strips same;
    {
        TIFF* tif = TIFFOpen(path, "r");
        uint64_t* counts = nullptr;
        TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts);
        for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            QByteArray raw(int(counts[s]), 0);
            TIFFReadRawStrip(tif, s, raw.data(), tmsize_t(raw.size()));
            same.data.push_back(raw);
        }
        TIFFClose(tif);
    }
    std::vector<quint8> back(image.size());
    const double dec = bestOf3([&] { decodeOurs(same, 5, back); });
    const double decPeer = bestOf3([&] {
        TIFF* tif = TIFFOpen(path, "r");
        for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
            TIFFReadEncodedStrip(tif, s, back.data() + size_t(s) * kRowsPerStrip * kRowBytes, -1);
        TIFFClose(tif);
    });
    report("LZW strips, decode", dec, decPeer, 1.0);
    std::printf("%-34s ours %zu strips, %s\n", "LZW round trip check", ours.data.size(),
                back == image ? "same pixels" : "DIFFERENT PIXELS");
    QFile::remove(path);
}

void jpegBench(const std::vector<quint8>& image)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.data() + size_t(c.next_scanline) * kRowBytes);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray jpeg(reinterpret_cast<const char*>(mem), int(size));
    free(mem);
    std::vector<quint8> back(image.size());
    const double peer = bestOf3([&] {
        jpeg_decompress_struct d{};
        jpeg_error_mgr derr{};
        d.err = jpeg_std_error(&derr);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size());
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = back.data() + size_t(d.output_scanline) * kRowBytes;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
    });
    const double ours = bestOf3([&] {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer, 0x4949);
        setGeometry(tiff);
        tiff.rowsPerStrip = kHeight;
        tiff.compression = 7;
        TiffJpegCodec codec(&tiff);
        codec.Begin();
        for (int y = 0; y < kHeight; ++y)
            codec.ReadBytes(back.data() + size_t(y) * kRowBytes, kRowBytes);
    });
    report("JPEG 4:2:0 q90, decode", ours, peer, 2.5);
}

} // namespace

// With arguments ("zip", "lzw", "jpeg") only those parts run.
int main(int argc, char** argv)
{
    auto wanted = [&](const char* part) {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], part) == 0)
                return true;
        return false;
    };
    std::printf("24-megapixel RGB (%d x %d), strips of %d rows\n", kWidth, kHeight, kRowsPerStrip);
    const auto image = makeImage();
    if (wanted("zip"))
        zlibBench(image);
    if (wanted("lzw"))
        lzwBench(image);
    if (wanted("jpeg"))
        jpegBench(image);
    return 0;
}
