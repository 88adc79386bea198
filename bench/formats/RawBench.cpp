// A 6000 x 4000 Bayer DNG (12-bit values in 16-bit samples, RGGB, a smooth colour field with
// texture) written by the benchmark, developed by the camera raw format's LoadPlane beside
// LibRaw's own open, unpack and dcraw_process of the same bytes in one run; target: at most 1.0
// times LibRaw. LibRaw's development is the yardstick only; the format never uses it.
//
//   bench_raw            the comparison
//   bench_raw ours       repeated loads only, for a profiler
#include "bench/storage/BenchTiming.h"
#include "cmm/CmmHooks.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "tests/support/DngWriter.h"

#include <libraw/libraw.h>

#include <QBuffer>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Qorva::Document::FileFormat;

namespace {

constexpr int Width = 6000, Height = 4000;

QByteArray benchDng()
{
    DngTest::Dng d;
    d.width = Width;
    d.height = Height;
    d.cfa = { 0, 1, 1, 2 };
    d.white = 4095;
    d.colorMatrix1 = { 0.75, -0.10, -0.08, -0.45, 1.30, 0.15, -0.05, 0.20, 0.55 };
    DngTest::fillMosaic(d, [](int x, int y, int c) {
        const double field = 0.5 + 0.3 * std::sin(x * 0.004 + c) * std::cos(y * 0.003 - c);
        const double texture = ((x * 7919 + y * 104729 + c * 31) % 97) / 970.0;
        return uint16_t(64 + (field + texture) * 3200);
    });
    return DngTest::writeDng(d);
}

bool ours(const QByteArray& file, Qorva::DataStorage::PixelPlane& plane)
{
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatLibRaw format;
    ProfileHandle profile;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    const bool ok = format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr);
    if (!ok)
        std::printf("LoadPlane failed: %s\n", qPrintable(format.lastError));
    return ok;
}

bool libraw(const QByteArray& file)
{
    QByteArray bytes = file;
    LibRaw p(0);
    const bool ok = p.open_buffer(bytes.data(), size_t(bytes.size())) == 0 && p.unpack() == 0 && p.dcraw_process() == 0;
    if (!ok)
        std::printf("LibRaw failed\n");
    p.recycle();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Qorva::CMM::registerColorEngine();
    const QByteArray file = benchDng();
    Qorva::DataStorage::PixelPlane plane;
    if (argc == 2 && std::strcmp(argv[1], "ours") == 0) {
        for (int i = 0; i < 5; ++i)
            ours(file, plane);
        return 0;
    }
    const double mine = BenchTiming::bestSeconds([] {}, [&] { ours(file, plane); });
    const double peer = BenchTiming::bestSeconds([] {}, [&] { libraw(file); });
    std::printf("develop %d x %d Bayer DNG (%.1f MB)  %8.1f ms  (LibRaw dcraw_process %8.1f ms)  ratio %.2f  "
                "target <= 1.0: %s\n",
                Width, Height, file.size() / 1e6, mine * 1e3, peer * 1e3, mine / peer, mine <= peer ? "met" : "MISSED");
    return 0;
}
