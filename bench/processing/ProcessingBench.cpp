// Timings of the resampling and morphology kernels on a 6000 x 4000 image: a rotation by 10 degrees
// and a reduction by 7.3 of an RGB plane, and disc dilations of one 8-bit channel with radii 5, 50
// and 200 (their cost must not grow with the radius).
#include "bench/storage/BenchTiming.h"
#include "processing/Morphology.h"
#include "processing/TransformPlane.h"
#include "storage/image/PixelFormat.h"

#include <QCoreApplication>

#include <cstdio>
#include <random>
#include <vector>

using namespace Qorva::DataStorage;
using Qorva::DAffineTransform;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

void fillNoise(DataChannel& ch, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> row(Width);
    for (int y = 0; y < Height; ++y) {
        for (auto& v : row)
            v = std::uint8_t(rng() >> 24);
        setData(ch, {0, y, Width, y + 1}, row.data(), Width);
    }
}

double warp(const PixelPlane& src, const QSize& size, const DAffineTransform& toSource)
{
    PixelPlane dst(src.channelMask(AllChannelsMask), ElementU8, size, {});
    return BenchTiming::bestSeconds([] {}, [&] {
        transformPlane<std::uint8_t>(src, dst, dst.bounds(), toSource, nullptr, nullptr);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const unsigned rgb = (1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue);
    PixelPlane image(rgb, ElementU8, QSize(Width, Height), {});
    for (int id : {ChannelRed, ChannelGreen, ChannelBlue})
        fillNoise(*image.channelRW(id), unsigned(id));

    // Rotation about the centre, into a plane of the same size.
    DAffineTransform rotate = DAffineTransform::translation(Width / 2.0, Height / 2.0);
    rotate.rotate(10);
    rotate.multiply(DAffineTransform::translation(-Width / 2.0, -Height / 2.0));
    std::printf("rotate 6000 x 4000 RGB by 10 degrees: %.3f s\n", warp(image, QSize(Width, Height), rotate));

    const double factor = 7.3;
    const QSize reduced(int(Width / factor), int(Height / factor));
    std::printf("reduce 6000 x 4000 RGB by 7.3 to %d x %d: %.3f s\n", reduced.width(), reduced.height(),
                warp(image, reduced, DAffineTransform::scaling(factor, factor)));

    DataChannel mask(QSize(Width, Height), ElementU8);
    fillNoise(mask, 7);
    // Radius 5 is an octagon (4 passes), 50 and 200 are 24-gons (12 passes): each pass costs the same
    // whatever its length.
    double seconds[3] = {};
    const int radii[3] = {5, 50, 200};
    for (int i = 0; i < 3; ++i) {
        DataChannel out(QSize(Width, Height), ElementU8);
        seconds[i] = BenchTiming::bestSeconds([] {}, [&] {
            dilateCircle(radii[i], mask, out, Region(mask.bounds()), nullptr);
        });
    }
    std::printf("dilate 6000 x 4000 u8 by a disc: radius 5 %.3f s, radius 50 %.3f s, radius 200 %.3f s\n", seconds[0],
                seconds[1], seconds[2]);
    return 0;
}
