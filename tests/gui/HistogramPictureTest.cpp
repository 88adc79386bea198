// The histogram bar picture: columns per bin, bar heights against the display maximum, and the
// colours of channel combinations.
#include "gui/HistogramPicture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using Qorva::GUI::drawHistogram;
using Qorva::GUI::HistogramAllChannels;
using Bins = Qorva::DataStorage::HistogramData::Bins;

const QColor kBackground(Qt::white);
const QColor kForeground(40, 40, 40);

Bins bins(int channel, std::initializer_list<std::pair<int, int>> counts)
{
    Bins b;
    b.channel = channel;
    b.counts.assign(256, 0);
    for (auto [bin, count] : counts)
        b.counts[std::size_t(bin)] = count;
    return b;
}

QImage picture(const std::vector<Bins>& histograms, int channel, bool channelColours = true)
{
    QImage image(256, 128, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    drawHistogram(image, histograms, channel, channelColours, kBackground, kForeground);
    return image;
}

// The height of the painted run at the bottom of a column.
int barHeight(const QImage& image, int x)
{
    int k = 0;
    while (k < image.height() && image.pixelColor(x, image.height() - 1 - k) != kBackground)
        ++k;
    return k;
}

bool allBackground(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kBackground)
                return false;
    return true;
}

TEST(HistogramPicture, NothingToDrawLeavesTheBackground)
{
    EXPECT_TRUE(allBackground(picture({}, 2))) << "empty list";
    EXPECT_TRUE(allBackground(picture({ bins(2, {}) }, 2))) << "all counts 0";
    EXPECT_TRUE(allBackground(picture({ bins(3, { { 10, 50 } }) }, 2))) << "no histogram of that channel";
    EXPECT_TRUE(allBackground(picture({ bins(1, { { 10, 50 } }) }, HistogramAllChannels)))
        << "a grey histogram covers nothing in the all-channels mode";
}

TEST(HistogramPicture, OneChannelInItsOwnColourOrTheForeground)
{
    const std::vector<Bins> h { bins(4, { { 20, 30 }, { 21, 60 } }) };
    const QImage own = picture(h, 4);
    EXPECT_EQ(own.pixelColor(21, 127), QColor(33, 37, 246)) << "blue's own colour";
    EXPECT_EQ(barHeight(own, 21), 128);
    EXPECT_EQ(barHeight(own, 20), 64);
    EXPECT_EQ(barHeight(own, 22), 0);
    EXPECT_EQ(picture(h, 4, false).pixelColor(21, 127), kForeground);
    // The first histogram of the channel is drawn.
    const QImage first = picture({ bins(6, { { 5, 10 } }), bins(6, { { 9, 10 } }) }, 6);
    EXPECT_EQ(first.pixelColor(5, 127), QColor(236, 0, 140)) << "magenta";
    EXPECT_EQ(barHeight(first, 9), 0);
}

TEST(HistogramPicture, RedOverGreenTakesTheCombinedColourBelowTheGreenTop)
{
    const QImage image = picture({ bins(2, { { 10, 100 } }), bins(3, { { 10, 50 } }) }, HistogramAllChannels);
    EXPECT_EQ(image.pixelColor(10, 127), QColor(227, 240, 18));
    EXPECT_EQ(image.pixelColor(10, 64), QColor(227, 240, 18)) << "the green bar's top row";
    EXPECT_EQ(image.pixelColor(10, 63), QColor(226, 45, 17)) << "red alone above it";
    EXPECT_EQ(image.pixelColor(10, 0), QColor(226, 45, 17));
    EXPECT_EQ(picture({ bins(2, { { 10, 100 } }), bins(3, { { 10, 50 } }) }, HistogramAllChannels, false)
                  .pixelColor(10, 127),
              kForeground);
}

TEST(HistogramPicture, SubtractiveCombinationsPaintOverTheAdditiveOnes)
{
    const QImage image = picture({ bins(2, { { 7, 10 } }), bins(5, { { 7, 10 } }), bins(7, { { 7, 10 } }) },
                                 HistogramAllChannels);
    EXPECT_EQ(image.pixelColor(7, 127), QColor(0, 247, 27)) << "cyan and yellow (index 10)";
}

TEST(HistogramPicture, GreyCountsTowardsTheCommonMaximum)
{
    const QImage image = picture({ bins(1, { { 5, 400 } }), bins(2, { { 10, 100 } }) }, HistogramAllChannels);
    EXPECT_EQ(barHeight(image, 5), 0);
    EXPECT_EQ(barHeight(image, 10), 32);
}

TEST(HistogramPicture, ASpikeIsCappedAtFourTimesTheMean)
{
    // Mean of the non-zero counts 1040 / 5 = 208; the display maximum is 832, not 1000.
    const QImage image = picture({ bins(2, { { 0, 10 }, { 1, 10 }, { 2, 10 }, { 3, 10 }, { 4, 1000 } }) }, 2);
    EXPECT_EQ(barHeight(image, 4), 128) << "the spike reaches the top row";
    EXPECT_EQ(barHeight(image, 0), 2) << "ceil(128 x 10 / 832)";
}

TEST(HistogramPicture, BarsOfLargePhotographsDoNotOverflow)
{
    // A flat 24-megapixel photograph: one bin holds every pixel, and 128 x 24 000 000 > INT_MAX.
    const QImage image = picture({ bins(2, { { 128, 24'000'000 } }) }, 2);
    EXPECT_EQ(barHeight(image, 128), 128);
    struct Case {
        std::int64_t count, maximum;
        int height, want;
    };
    for (const Case& c : { Case { 24'000'000, 24'000'000, 128, 128 }, Case { 1, 24'000'000, 128, 1 },
                           Case { 0, 10, 128, 0 }, Case { 50, 10, 128, 128 }, Case { 5, 0, 128, 0 } })
        EXPECT_EQ(Qorva::GUI::histogramBarHeight(c.count, c.maximum, c.height), c.want)
            << c.count << " of " << c.maximum;
}

TEST(HistogramPicture, BinsAreResampledToTheImageWidth)
{
    QImage image(128, 64, QImage::Format_ARGB32);
    drawHistogram(image, { bins(2, { { 100, 40 }, { 101, 40 } }) }, 2, false, kBackground, kForeground);
    EXPECT_EQ(image.size(), QSize(128, 64));
    EXPECT_EQ(image.pixelColor(50, 63), kForeground) << "bins 100 and 101 meet in column 50";
    EXPECT_EQ(image.pixelColor(49, 63), kBackground);
}

} // namespace
