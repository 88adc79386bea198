#include "processing/GaussianBlurBuffer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qorva::DataStorage;
using Qorva::Detail::RectT;

namespace {

struct Image
{
    int w, h, channels;
    std::vector<std::uint8_t> px;
    Image(int w, int h, int channels, std::uint8_t v = 0) : w(w), h(h), channels(channels), px(size_t(w * h * channels), v) {}
    std::uint8_t& at(int x, int y, int c = 0) { return px[size_t((y * w + x) * channels + c)]; }
};

void blur(const Image& src, Image& dst, const std::vector<char>& flags, BlurSigma sigma, RectT<int> rect = {},
          int alphaIndex = -1)
{
    if (rect.isEmpty())
        rect = {0, 0, src.w, src.h};
    GaussWorkspace ws(QSize(src.w, src.h));
    gaussianBlurBuffer(src.px.data(), src.w, dst.px.data(), dst.w, src.channels, flags.data(), nullptr, ws, sigma, rect,
                       QSize(src.w, src.h), nullptr, false, alphaIndex);
}

} // namespace

TEST(GaussianBlurBuffer, ImpulseResponses)
{
    Image img(21, 21, 1);
    img.at(10, 10) = 255;
    blur(img, img, {1}, {1.5f, 1.5f}); // in place, as the viewport does
    const int quarter[4][4] = {{0, 1, 2, 3}, {1, 3, 6, 7}, {2, 6, 12, 14}, {3, 7, 14, 16}};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(img.at(7 + x, 7 + y), quarter[y < 4 ? y : 6 - y][x < 4 ? x : 6 - x]) << x << "," << y;

    Image line(21, 5, 1);
    line.at(10, 2) = 255;
    Image out(21, 5, 1, 99);
    blur(line, out, {1}, {1.5f, 0.0f});
    const int row[9] = {1, 11, 29, 55, 63, 55, 29, 11, 1};
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(out.at(6 + x, 2), row[x]) << x;
    EXPECT_EQ(out.at(10, 1), 0) << "spread along the row only";

    // A negative deviation acts as its absolute value; both not positive copies.
    Image neg(21, 5, 1), pos(21, 5, 1);
    blur(line, neg, {1}, {-2.0f, 1.0f});
    blur(line, pos, {1}, {2.0f, 1.0f});
    EXPECT_EQ(neg.px, pos.px);
    EXPECT_NE(pos.px, line.px);
    Image copy(21, 5, 1, 99);
    blur(line, copy, {1}, {-2.0f, -1.0f});
    EXPECT_EQ(copy.px, line.px);
}

TEST(GaussianBlurBuffer, RectsFlagsUniformAndAlpha)
{
    // Two channels, only the first flagged, inside a rect at the image's edge.
    Image src(30, 20, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            src.at(x, y, 0) = std::uint8_t(x * 8);
            src.at(x, y, 1) = 77;
        }
    Image dst(30, 20, 2, 5);
    blur(src, dst, {1, 0}, {2.0f, 1.0f}, {0, 0, 10, 20});
    EXPECT_EQ(dst.at(20, 5, 0), 5) << "outside the rect: untouched";
    EXPECT_EQ(dst.at(25, 5, 1), 77) << "unflagged channels copied whole";
    EXPECT_LT(dst.at(0, 5, 0), 10) << "the edge repeats beyond the image";

    Image flat(40, 40, 1, 123);
    Image flatOut(40, 40, 1);
    blur(flat, flatOut, {1}, {3.0f, 5.0f});
    EXPECT_EQ(flatOut.px, std::vector<std::uint8_t>(1600, 123));

    // Colour under alpha 0 lends nothing: a bright colour that is transparent stays invisible.
    Image ca(20, 20, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            ca.at(x, y, 0) = x < 10 ? 100 : 250;
            ca.at(x, y, 1) = x < 10 ? 255 : 0;
        }
    Image caOut(20, 20, 2);
    blur(ca, caOut, {1, 1}, {1.5f, 1.5f}, {}, 1);
    EXPECT_EQ(caOut.at(9, 10, 0), 100);
    EXPECT_EQ(caOut.at(10, 10, 0), 100);
    EXPECT_LT(caOut.at(10, 10, 1), 255);
    EXPECT_EQ(caOut.at(19, 10, 0), 0) << "no alpha near: the premultiplied value";

    // Alpha present but not flagged: weighted colour over the unblurred alpha can pass 255; it is
    // clamped rather than wrapped.
    Image spike(20, 20, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            spike.at(x, y, 0) = 255;
            spike.at(x, y, 1) = x == 10 ? 10 : 255;
        }
    Image spikeOut(20, 20, 2);
    blur(spike, spikeOut, {1, 0}, {1.5f, 1.5f}, {}, 1);
    EXPECT_EQ(spikeOut.at(10, 10, 0), 255);
    EXPECT_EQ(spikeOut.at(10, 10, 1), 10);
}
