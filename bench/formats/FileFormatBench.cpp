// A 6000 x 4000 RGB photo loaded and saved as PNG and BMP through the registry, beside OpenCV's
// imread and imwrite of the same pixels in one run (PNG at deflate level 6 on both sides);
// targets: load at most 1.0 times, save at most 1.2 times OpenCV. Then the PNG deflate codec
// writing the rows beside libpng with all filters at the same level (target at most 1.2 times).
// The photo is a Debian wallpaper (lomiri-wallpapers-16.04) mirrored to size; OpenCV and libpng
// serve this benchmark only.
#include "bench/storage/BenchTiming.h"
#include "common/DenoiseBench.h"
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"
#include "formats/png/PngZipCodec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <png.h>

#include <cstdio>

using namespace Qorva::Document::FileFormat;

namespace {

constexpr int Width = 6000, Height = 4000;

void report(const char* what, double ours, double peer, double target)
{
    std::printf("%-34s %8.1f ms  (OpenCV %8.1f ms)  ratio %.2f  target <= %.1f: %s\n", what, ours * 1e3, peer * 1e3,
                ours / peer, target, ours <= target * peer ? "met" : "MISSED");
}

// A stream that counts the bytes it is given and keeps none.
class NullStream : public BaseReadWrite
{
public:
    NullStream() : BaseReadWrite(nullptr, BigEndian) {}
    qint64 RawWriteBytes(const void*, qint64 count) override
    {
        written += count;
        return count;
    }
    qint64 written = 0;
};

double libpngAllFilters(const DenoiseBench::Image& im, size_t& bytes)
{
    struct Sink
    {
        size_t n = 0;
    } sink;
    return BenchTiming::bestSeconds([] {}, [&] {
        sink.n = 0;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(
            png, &sink, [](png_structp p, png_bytep, png_size_t n) { static_cast<Sink*>(png_get_io_ptr(p))->n += n; },
            nullptr);
        png_set_IHDR(png, info, png_uint_32(im.w), png_uint_32(im.h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_compression_level(png, 6);
        png_write_info(png, info);
        for (int y = 0; y < im.h; ++y)
            png_write_row(png, const_cast<png_bytep>(im.rgb.data() + size_t(y) * size_t(im.w) * 3));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        bytes = sink.n;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const char* photo = "/usr/share/backgrounds/Bridge_by_Sander_Klootwijk.jpg";
    const DenoiseBench::Image source = DenoiseBench::load(photo, "bridge");
    if (source.w == 0) {
        std::printf("cannot read %s (Debian lomiri-wallpapers-16.04)\n", photo);
        return 1;
    }
    const DenoiseBench::Image im = DenoiseBench::mirrored(source, Width, Height, "photo");
    const Qorva::DataStorage::PixelPlane plane = DenoiseBench::toPlane(im);
    const cv::Mat bgr = DenoiseBench::toBgr(im);
    QTemporaryDir dir;
    FileFormatManager registry;
    registry.SetSilent(true);

    // "load <ext>" or "save <ext>": only repeated loads or saves of that format, for a profiler.
    if (argc == 3) {
        const QString path = dir.filePath(QStringLiteral("profile.") + argv[2]);
        const bool saving = QByteArray(argv[1]) == "save";
        registry.Save(registry.PrepareSave(path, plane, {}, QStringLiteral("Bench/FileOptions")), nullptr);
        Qorva::DataStorage::PixelPlane loaded;
        MetaDataHandle meta;
        for (int i = 0; i < 10; ++i) {
            if (saving)
                registry.Save(registry.PrepareSave(path, plane, {}, QStringLiteral("Bench/FileOptions")), nullptr);
            else
                registry.Load(path, loaded, meta, nullptr, nullptr);
        }
        return 0;
    }

    for (const char* ext : {"png", "bmp"}) {
        const QString ours = dir.filePath(QStringLiteral("ours.") + ext);
        const std::string peer = dir.filePath(QStringLiteral("peer.") + ext).toStdString();
        const bool isPng = QByteArray(ext) == "png";
        const double save = BenchTiming::bestSeconds([] {}, [&] {
            SaveOptionsPtr options = registry.PrepareSave(ours, plane, {}, QStringLiteral("Bench/FileOptions"));
            if (auto* png = dynamic_cast<FileSaveOptionsPNG*>(options.get())) {
                png->compression = 6;
                png->interlaced = false;
            }
            if (!registry.Save(options, nullptr))
                std::printf("save failed: %s\n", qPrintable(registry.LastError()));
        });
        const std::vector<int> params = isPng ? std::vector<int>{cv::IMWRITE_PNG_COMPRESSION, 6} : std::vector<int>{};
        const double peerSave = BenchTiming::bestSeconds([] {}, [&] { cv::imwrite(peer, bgr, params); });
        Qorva::DataStorage::PixelPlane loaded;
        MetaDataHandle meta;
        const double load = BenchTiming::bestSeconds([] {}, [&] {
            if (!registry.Load(ours, loaded, meta, nullptr, nullptr))
                std::printf("load failed: %s\n", qPrintable(registry.LastError()));
        });
        cv::Mat back;
        const double peerLoad = BenchTiming::bestSeconds([] {}, [&] { back = cv::imread(peer, cv::IMREAD_UNCHANGED); });
        // The same write into the file in place, without the temporary file and its rename: what
        // the atomic replacement costs on this file system.
        const double inPlace = BenchTiming::bestSeconds([] {}, [&] {
            SaveOptionsPtr options = registry.PrepareSave(ours, plane, {}, QStringLiteral("Bench/FileOptions"));
            if (auto* png = dynamic_cast<FileSaveOptionsPNG*>(options.get()))
                png->compression = 6;
            QFile file(ours);
            file.open(QIODevice::ReadWrite | QIODevice::Truncate);
            options->device = &file;
            options->format->PrepareSave(options);
            options->format->Save(options, nullptr);
        });
        const std::string label = std::string(isPng ? "PNG" : "BMP");
        report((label + " load 6000 x 4000 RGB").c_str(), load, peerLoad, 1.0);
        report((label + " save 6000 x 4000 RGB").c_str(), save, peerSave, 1.2);
        std::printf("  written in place (no temporary file, no rename): %.1f ms, ratio %.2f\n", inPlace * 1e3,
                    inPlace / peerSave);
        std::printf("  file sizes: ours %lld bytes, OpenCV %lld bytes; read back %s\n", QFileInfo(ours).size(),
                    QFileInfo(QString::fromStdString(peer)).size(),
                    DenoiseBench::psnr(DenoiseBench::fromPlane(loaded, "back"), im) >= 99 ? "equal" : "DIFFERENT");
    }

    size_t peerBytes = 0;
    const double peerCodec = libpngAllFilters(im, peerBytes);
    NullStream sink;
    const double codec = BenchTiming::bestSeconds([&] { sink.written = 0; }, [&] {
        Codecs::PngZipCodec zip(&sink, 3, 0, 6);
        for (int y = 0; y < im.h; ++y)
            zip.WriteBytes(im.rgb.data() + size_t(y) * size_t(im.w) * 3, im.w * 3);
        zip.Finish();
    });
    std::printf("%-34s %8.1f ms  (libpng all filters %8.1f ms)  ratio %.2f  target <= 1.2: %s\n",
                "deflate codec rows, level 6", codec * 1e3, peerCodec * 1e3, codec / peerCodec,
                codec <= 1.2 * peerCodec ? "met" : "MISSED");
    std::printf("  compressed: ours %lld bytes, libpng %zu bytes\n", sink.written, peerBytes);
    return 0;
}
