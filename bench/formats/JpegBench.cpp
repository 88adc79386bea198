// A 6000 x 4000 RGB photo loaded and saved as JPEG through the registry, beside OpenCV's imread and
// imwrite of the same pixels in one run: quality 90 and optimised Huffman tables on both sides;
// targets at most 1.05 times OpenCV for each. OpenCV 4.6's imwrite has no sampling choice and
// always subsamples chroma 2 x 2, which is less work than our 4:4:4, so the save is also measured
// beside the same library OpenCV calls (libjpeg-turbo) driven at 4:4:4 with the same settings.
// The photo is a Debian wallpaper (lomiri-wallpapers-16.04) mirrored to size; OpenCV and the direct
// libjpeg peer serve this benchmark only.
#include "bench/storage/BenchTiming.h"
#include "common/DenoiseBench.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

using namespace Qorva::Document::FileFormat;

namespace {

constexpr int Width = 6000, Height = 4000;

void report(const char* what, const char* peerName, double ours, double peer, double target)
{
    std::printf("%-30s %8.1f ms  (%s %8.1f ms)  ratio %.2f  target <= %.2f: %s\n", what, ours * 1e3, peerName,
                peer * 1e3, ours / peer, target, ours <= target * peer ? "met" : "MISSED");
}

// libjpeg at quality 90, optimised tables, every component 1 x 1, into a file (as both others write).
size_t libjpeg444(const DenoiseBench::Image& im, const QString& path)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return 0;
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(im.w);
    c.image_height = JDIMENSION(im.h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    c.optimize_coding = TRUE;
    jpeg_set_quality(&c, 90, TRUE);
    for (int i = 0; i < 3; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(im.rgb.data() + size_t(c.next_scanline) * size_t(im.w) * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const long size = std::ftell(out);
    std::fclose(out);
    return size_t(std::max(size, 0L));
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

    const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
    const std::string peer = dir.filePath(QStringLiteral("peer.jpg")).toStdString();
    const double save = BenchTiming::bestSeconds([] {}, [&] {
        SaveOptionsPtr options = registry.PrepareSave(ours, plane, {}, QStringLiteral("Bench/FileOptions"));
        if (auto* jpeg = dynamic_cast<FileSaveOptionsJpeg*>(options.get()))
            jpeg->quality = 90;
        if (!registry.Save(options, nullptr))
            std::printf("save failed: %s\n", qPrintable(registry.LastError()));
    });
    const std::vector<int> params{cv::IMWRITE_JPEG_QUALITY, 90, cv::IMWRITE_JPEG_OPTIMIZE, 1};
    const double peerSave = BenchTiming::bestSeconds([] {}, [&] { cv::imwrite(peer, bgr, params); });
    size_t directBytes = 0;
    const double directSave = BenchTiming::bestSeconds([] {}, [&] { directBytes = libjpeg444(im, dir.filePath(QStringLiteral("direct.jpg"))); });
    Qorva::DataStorage::PixelPlane loaded;
    MetaDataHandle meta;
    const double load = BenchTiming::bestSeconds([] {}, [&] {
        if (!registry.Load(ours, loaded, meta, nullptr, nullptr))
            std::printf("load failed: %s\n", qPrintable(registry.LastError()));
    });
    cv::Mat back;
    const double peerLoad = BenchTiming::bestSeconds([] {}, [&] { back = cv::imread(peer, cv::IMREAD_UNCHANGED); });
    // OpenCV decoding our 4:4:4 file: the same stream on both sides.
    const double peerLoadSame =
        BenchTiming::bestSeconds([] {}, [&] { back = cv::imread(ours.toStdString(), cv::IMREAD_UNCHANGED); });
    report("JPEG load 6000 x 4000 RGB", "OpenCV, its file", load, peerLoad, 1.05);
    report("JPEG load 6000 x 4000 RGB", "OpenCV, our file", load, peerLoadSame, 1.05);
    report("JPEG save 6000 x 4000 RGB", "OpenCV 4:2:0", save, peerSave, 1.05);
    report("JPEG save 6000 x 4000 RGB", "libjpeg 4:4:4", save, directSave, 1.05);
    std::printf("  file sizes: ours %lld bytes, OpenCV %lld bytes, libjpeg 4:4:4 %zu bytes\n",
                QFileInfo(ours).size(), QFileInfo(QString::fromStdString(peer)).size(), directBytes);
    return 0;
}
