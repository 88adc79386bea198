// The alpha blur of dialog shadows: a dialog-sized and a screen-sized 8-bit image holding a
// rounded block of alpha 96 inside a clear margin, blurred with radius 4, beside OpenCV's
// GaussianBlur with sigma 4 on the same bytes; the target is at most 2 times its time. Also the
// share of lines that reuse the line before (identical rows of the block).
#include "bench/storage/BenchTiming.h"
#include "gui/AlphaBlur.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <vector>

namespace {

std::vector<unsigned char> shadowImage(int width, int height)
{
    std::vector<unsigned char> image(std::size_t(width) * height, 0);
    for (int y = 7; y < height - 7; ++y)
        for (int x = 7; x < width - 7; ++x)
            image[std::size_t(y) * width + x] = 96;
    return image;
}

void run(int width, int height)
{
    const std::vector<unsigned char> source = shadowImage(width, height);
    std::vector<unsigned char> work;
    int filtered = 0;
    const double ours = BenchTiming::bestSeconds([&] { work = source; },
                                                 [&] { Qorva::GUI::blurAlpha(work.data(), width, height, 4, &filtered); });
    cv::Mat in(height, width, CV_8UC1, const_cast<unsigned char*>(source.data()));
    cv::Mat out;
    const double peer = BenchTiming::bestSeconds([] {}, [&] { cv::GaussianBlur(in, out, cv::Size(0, 0), 4.0); });
    std::printf("blurAlpha %d x %d radius 4: %.3f ms (cv::GaussianBlur %.3f ms), ratio %.2f, target <= 2: %s; "
                "%d of %d lines filtered\n",
                width, height, ours * 1e3, peer * 1e3, ours / peer, ours <= 2 * peer ? "met" : "MISSED", filtered,
                width + height);
}

} // namespace

int main()
{
    run(464, 214);   // a message box with its shadow margins
    run(1924, 1094); // a maximised dialog
    return 0;
}
