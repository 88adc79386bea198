// Orientation 6 (a portrait photo turned upright) of a 6000 x 4000 8-bit RGBA plane, beside
// OpenCV's cv::rotate of the same pixels interleaved; the target is at most 1.5 times its time.
#include "bench/storage/BenchTiming.h"
#include "formats/Orientation.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <QCoreApplication>

#include <opencv2/core.hpp>

#include <cstdio>
#include <random>
#include <vector>

using namespace Qorva::DataStorage;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int Width = 6000, Height = 4000;
    const int ids[4] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
    unsigned mask = 0;
    for (int id : ids)
        mask |= 1u << id;

    PixelPlane image(mask, ElementU8, QSize(Width, Height), {});
    cv::Mat interleaved(Height, Width, CV_8UC4);
    std::mt19937 rng(7);
    std::vector<std::uint8_t> row(Width);
    for (int c = 0; c < 4; ++c) {
        DataChannel& channel = *image.channelRW(ids[c]);
        for (int y = 0; y < Height; ++y) {
            auto* pixels = interleaved.ptr<std::uint8_t>(y);
            for (int x = 0; x < Width; ++x)
                pixels[4 * x + c] = row[std::size_t(x)] = std::uint8_t(rng() >> 24);
            setData(channel, {0, y, Width, y + 1}, row.data(), Width);
        }
    }

    PixelPlane work;
    const double ours = BenchTiming::bestSeconds([&] { work = image; },
                                                 [&] { Qorva::Document::FileFormat::applyOrientation(work, 6); });
    cv::Mat rotated;
    const double peer = BenchTiming::bestSeconds([] {}, [&] { cv::rotate(interleaved, rotated, cv::ROTATE_90_CLOCKWISE); });

    std::printf("orientation 6 of 6000 x 4000 RGBA 8-bit: %.1f ms (cv::rotate %.1f ms), ratio %.2f, target <= 1.5: %s\n",
                ours * 1e3, peer * 1e3, ours / peer, ours <= 1.5 * peer ? "met" : "MISSED");

    // The other turns, for reference.
    for (unsigned orientation : {3u, 8u, 2u}) {
        const double t = BenchTiming::bestSeconds(
            [&] { work = image; }, [&] { Qorva::Document::FileFormat::applyOrientation(work, orientation); });
        std::printf("orientation %u: %.1f ms\n", orientation, t * 1e3);
    }
    return 0;
}
