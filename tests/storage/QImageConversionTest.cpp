#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"
#include "storage/image/QImageConversion.h"

#include "ChannelTestUtil.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include <cstdint>
#include <limits>

using namespace Qorva::DataStorage;
using namespace ChannelTestUtil;

namespace {

constexpr unsigned GrayAlpha = (1u << ChannelGray) | (1u << ChannelAlpha);

} // namespace

TEST(QImageConversion, RenderFormatsFollowTheChannels)
{
    QImage img;
    PixelPlane gray(GrayAlpha, ElementU8, QSize(70, 3), {});
    put<std::uint8_t>(*gray.channelRW(ChannelGray), 69, 2, 77);
    const std::uint8_t opaque = 255;
    gray.channelRW(ChannelAlpha)->fillRect(gray.bounds(), &opaque);
    ASSERT_TRUE(toQImage(img, {}, gray, false));
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_EQ(img.pixelIndex(69, 2), 77);
    EXPECT_EQ(img.color(77), 0xFF4D4D4Du);

    put<std::uint8_t>(*gray.channelRW(ChannelAlpha), 0, 0, 10);
    toQImage(img, {}, gray, false);
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    EXPECT_EQ(img.pixel(0, 0), 0x0A000000u);

    PixelPlane rgb(RGB, ElementFloat, QSize(5, 5), {});
    const float half = 0.5f;
    rgb.channelRW(ChannelGreen)->fillRect(rgb.bounds(), &half);
    toQImage(img, {}, rgb, false);
    EXPECT_EQ(img.format(), QImage::Format_RGB32) << "colour never becomes Indexed8";
    EXPECT_EQ(img.pixel(4, 4), 0xFF008000u);

    PixelPlane alphaOnly(1u << ChannelAlpha, ElementU16, QSize(2, 2), {});
    put<std::uint16_t>(*alphaOnly.channelRW(ChannelAlpha), 1, 1, 65535);
    toQImage(img, {}, alphaOnly, false);
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_EQ(img.pixelIndex(1, 1), 255);
    toQImage(img, {}, PixelPlane(), false);
    EXPECT_TRUE(img.isNull());
}

TEST(QImageConversion, ImagesBecomePlanes)
{
    QImage rgb32(3, 2, QImage::Format_RGB32);
    rgb32.fill(QColor(10, 20, 30));
    PixelPlane p;
    ASSERT_TRUE(fromQImage(p, rgb32));
    EXPECT_EQ(p.channelMask(AllChannelsMask), RGB | (1u << ChannelAlpha));
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelRed), 2, 1), 10);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelBlue), 2, 1), 30);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelAlpha), 2, 1), 255);

    QImage grey(4, 1, QImage::Format_Indexed8);
    QVector<QRgb> ramp(256), reversed(256);
    for (int i = 0; i < 256; ++i) {
        ramp[i] = qRgb(i, i, i);
        reversed[i] = qRgb(255 - i, 255 - i, 255 - i);
    }
    grey.setColorTable(ramp);
    grey.fill(40);
    fromQImage(p, grey);
    EXPECT_EQ(p.channelMask(AllChannelsMask), GrayAlpha);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelGray), 3, 0), 40);
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelAlpha), 3, 0), 255);

    grey.setColorTable(reversed);
    fromQImage(p, grey);
    EXPECT_FALSE(p.hasChannel(ChannelGray));
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelRed), 0, 0), 215) << "the table's colour";

    // Round trip of an ARGB32 image.
    QImage argb(70, 65, QImage::Format_ARGB32);
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 70; ++x)
            argb.setPixel(x, y, qRgba(x, y, x ^ y, (x * 3 + y) & 255));
    fromQImage(p, argb);
    QImage back;
    toQImage(back, {}, p, true);
    EXPECT_EQ(back, argb);
}

TEST(QImageConversion, ScaledImages)
{
    QImage wide(1000, 500, QImage::Format_RGB32);
    wide.fill(Qt::red);
    EXPECT_EQ(scaledImage(wide, 100).size(), QSize(100, 50));
    EXPECT_EQ(scaledImage(wide.transformed(QTransform().rotate(90)), 100).size(), QSize(50, 100));
    EXPECT_EQ(scaledImage(wide, 1000).size(), QSize(1000, 500));
    EXPECT_EQ(scaledImage(wide, 100).pixel(10, 10), QColor(Qt::red).rgb());
    EXPECT_TRUE(scaledImage(QImage(), 100).isNull());

    // Four samples averaged byte by byte, rounding down.
    QImage checker(2, 2, QImage::Format_ARGB32);
    checker.setPixel(0, 0, 0xFF000000u);
    checker.setPixel(1, 0, 0xFF030303u);
    checker.setPixel(0, 1, 0xFF030303u);
    checker.setPixel(1, 1, 0xFF000000u);
    EXPECT_EQ(scaledImageToSize(checker, 1, 1).pixel(0, 0), 0xFF010101u);
    EXPECT_EQ(scaledImageToSize(checker, 0, -3).size(), QSize(1, 1));
}

TEST(QImageConversion, Thumbnails)
{
    PixelPlane thin(RGB, ElementU8, QSize(1000, 3), {});
    QImage out;
    ASSERT_TRUE(planeThumbnail(out, thin, 100));
    EXPECT_EQ(out.size(), QSize(100, 1));

    PixelPlane mixed(RGB, ElementU8, QSize(500, 400), {});
    mixed.addChannel(ChannelAlpha, ElementFloat);
    ASSERT_TRUE(planeThumbnail(out, mixed, 100));
    EXPECT_EQ(out.size(), QSize(100, 80));

    DataChannel mask(QSize(300, 30), ElementU8);
    const std::uint8_t on = 255;
    mask.fillRect(mask.bounds(), &on);
    ASSERT_TRUE(channelThumbnail(out, mask, QColor(0, 0, 255), 60));
    EXPECT_EQ(out.size(), QSize(60, 6));
    EXPECT_EQ(out.pixel(30, 3), 0xFF0000FFu);
}

TEST(QImageConversion, ChannelImageRampsAndClampsOutOfRangeValues)
{
    DataChannel c16(QSize(3, 1), ElementU16);
    put<std::uint16_t>(c16, 0, 0, 65535);
    put<std::uint16_t>(c16, 1, 0, 256);
    QImage img;
    channelImage(img, c16, QColor(0, 0, 0), QColor(255, 255, 255));
    EXPECT_EQ(img.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(1, 0), 0xFF000000u);

    DataChannel f(QSize(5, 1), ElementFloat);
    put<float>(f, 0, 0, 2.5f);
    put<float>(f, 1, 0, -3.0f);
    put<float>(f, 2, 0, std::numeric_limits<float>::quiet_NaN());
    put<float>(f, 3, 0, 0.5f);
    put<float>(f, 4, 0, 1e30f);
    channelImage(img, f, QColor(0, 0, 0), QColor(255, 0, 0));
    EXPECT_EQ(img.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(img.pixel(2, 0), 0xFF000000u);
    EXPECT_EQ(img.pixel(3, 0), 0xFF800000u);
    EXPECT_EQ(img.pixel(4, 0), 0xFFFF0000u);

    channelImage(img, DataChannel(), Qt::black, Qt::white);
    EXPECT_TRUE(img.isNull());
}

TEST(QImageConversion, CursorsFromResources)
{
    const QCursor crop = loadCursor("crop_cursor.png", 8, 8);
    EXPECT_EQ(crop.shape(), Qt::BitmapCursor);
    EXPECT_EQ(crop.hotSpot(), QPoint(8, 8));
    const QCursor rotate = loadCursor("rotate_cursor.png", -1, -1);
    EXPECT_EQ(rotate.shape(), Qt::BitmapCursor) << "found under Resources";
    EXPECT_EQ(loadCursor("no_such_cursor.png", 0, 0).shape(), Qt::ArrowCursor);
}
