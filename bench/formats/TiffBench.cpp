// A 6000 x 4000 16-bit RGB TIFF loaded and saved through the registry, uncompressed, LZW and
// Deflate, beside OpenCV's imread and imwrite of the same pixels with the same
// IMWRITE_TIFF_COMPRESSION, in one run; target at most 1.2 times OpenCV each way. The pixels are a
// Debian wallpaper (lomiri-wallpapers-16.04) mirrored to size and widened to 16 bits with a
// varying low byte; OpenCV serves this benchmark only.
#include "bench/storage/BenchTiming.h"
#include "common/DenoiseBench.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <cstdio>

using namespace Qorva::Document::FileFormat;
using Qorva::DataStorage::PixelFormat;
using Qorva::DataStorage::PixelPlane;

namespace {

constexpr int Width = 6000, Height = 4000;

void report(const char* what, double ours, double peer)
{
    std::printf("%-38s %8.1f ms  (OpenCV %8.1f ms)  ratio %.2f  target <= 1.2: %s\n", what, ours * 1e3, peer * 1e3,
                ours / peer, ours <= 1.2 * peer ? "met" : "MISSED");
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
    // 16-bit red, green, blue, and OpenCV's blue, green, red of the same values.
    std::vector<quint16> rgb(size_t(Width) * Height * 3);
    cv::Mat bgr(Height, Width, CV_16UC3);
    for (int y = 0; y < Height; ++y) {
        auto* row = bgr.ptr<quint16>(y);
        for (int x = 0; x < Width; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * Width + size_t(x)) * 3 + size_t(c);
                const quint16 v = quint16(im.rgb[i] * 257 ^ ((x * 7 + y * 3) & 0x3F));
                rgb[i] = v;
                row[x * 3 + (2 - c)] = v;
            }
    }
    PixelPlane plane(0x1Cu, -2, QSize(Width, Height), Qorva::CMM::ProfilePtr());
    const PixelFormat format(0x1Cu, -2);
    plane.setData(plane.bounds(), rgb.data(), unsigned(Width * 6), format);

    QTemporaryDir dir;
    FileFormatManager registry;
    registry.SetSilent(true);
    const struct
    {
        const char* name;
        int compression;
    } kinds[] = {{"uncompressed", 1}, {"LZW", 5}, {"Deflate", 8}};
    for (const auto& kind : kinds) {
        const QString ours = dir.filePath(QStringLiteral("ours.tif"));
        const std::string peer = dir.filePath(QStringLiteral("peer.tif")).toStdString();
        const double save = BenchTiming::bestSeconds([] {}, [&] {
            SaveOptionsPtr options = registry.PrepareSave(ours, plane, {}, QStringLiteral("Bench/FileOptions"));
            if (auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get()))
                tiff->compression = quint16(kind.compression);
            if (!registry.Save(options, nullptr))
                std::printf("save failed: %s\n", qPrintable(registry.LastError()));
        });
        const std::vector<int> params{cv::IMWRITE_TIFF_COMPRESSION, kind.compression};
        const double peerSave = BenchTiming::bestSeconds([] {}, [&] { cv::imwrite(peer, bgr, params); });
        PixelPlane loaded;
        MetaDataHandle meta;
        const double load = BenchTiming::bestSeconds([] {}, [&] {
            if (!registry.Load(ours, loaded, meta, nullptr, nullptr))
                std::printf("load failed: %s\n", qPrintable(registry.LastError()));
        });
        cv::Mat back;
        const double peerLoad = BenchTiming::bestSeconds([] {}, [&] { back = cv::imread(peer, cv::IMREAD_UNCHANGED); });
        // The same save through the format alone, without the registry's temporary file and
        // replacement, to tell the two costs apart.
        const double direct = BenchTiming::bestSeconds([] {}, [&] {
            SaveOptionsPtr options = registry.PrepareSave(ours, plane, {}, QStringLiteral("Bench/FileOptions"));
            auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
            if (!tiff)
                return;
            tiff->compression = quint16(kind.compression);
            QFile file(ours);
            file.open(QIODevice::ReadWrite | QIODevice::Truncate);
            options->device = &file;
            options->format->PrepareSave(options);
            options->format->Save(options, nullptr);
        });
        report((std::string("TIFF load 16-bit RGB, ") + kind.name).c_str(), load, peerLoad);
        std::printf("  save through the format alone: %.1f ms\n", direct * 1e3);
        report((std::string("TIFF save 16-bit RGB, ") + kind.name).c_str(), save, peerSave);
        std::printf("  file sizes: ours %lld bytes, OpenCV %lld bytes\n", QFileInfo(ours).size(),
                    QFileInfo(QString::fromStdString(peer)).size());
    }
    return 0;
}
