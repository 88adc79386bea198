#include "gui/HistogramPicture.h"

#include "storage/image/PixelFormat.h"

#include <algorithm>
#include <array>

namespace Qorva::GUI {

namespace {

using Bins = DataStorage::HistogramData::Bins;

// Colours of the bar combinations: index 4 red + 2 green + blue, and 8 cyan + 4 magenta +
// 2 yellow + black. Entry 0 is never painted.
constexpr std::array<QRgb, 8> kAdditive = {
    0x00000000, 0xff2125f6, 0xff18ff13, 0xff1afaf5, 0xffe22d11, 0xffec18df, 0xffe3f012, 0xff5e715e,
};
constexpr std::array<QRgb, 16> kSubtractive = {
    0x00000000, 0xff000000, 0xfffff200, 0xff7f7c3f, 0xffec008c, 0xff763b5d, 0xfff52b00, 0xffa34936,
    0xff00aeef, 0xff3b6777, 0xff00f71b, 0xff36a443, 0xff5000ed, 0xff58349e, 0xfff30056, 0xff7a685e,
};

// The bit of a channel id in its combination index, and whether it is additive; -1 for others.
int combinationBit(int channel, bool& additive)
{
    additive = channel >= DataStorage::ChannelRed && channel <= DataStorage::ChannelBlue;
    switch (channel) {
    case DataStorage::ChannelRed: return 4;
    case DataStorage::ChannelGreen: return 2;
    case DataStorage::ChannelBlue: return 1;
    case DataStorage::ChannelCyan: return 8;
    case DataStorage::ChannelMagenta: return 4;
    case DataStorage::ChannelYellow: return 2;
    case DataStorage::ChannelBlack: return 1;
    default: return -1;
    }
}

void drawOneChannel(QImage& image, const std::vector<Bins>& histograms, int channel, QRgb colour)
{
    const auto it = std::find_if(histograms.begin(), histograms.end(),
                                 [channel](const Bins& b) { return b.channel == channel; });
    if (it == histograms.end())
        return;
    const int w = image.width();
    const int h = image.height();
    Bins bins;
    it->resample(bins, w);
    const int m = bins.computeStats();
    if (m <= 0)
        return;
    for (int x = 0; x < w; ++x) {
        const int bar = histogramBarHeight(bins.counts[std::size_t(x)], m, h);
        for (int k = 0; k < bar; ++k)
            image.setPixel(x, h - 1 - k, colour);
    }
}

void drawAllChannels(QImage& image, const std::vector<Bins>& histograms, bool channelColours, QRgb foreground)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<Bins> resampled;
    int m = 0;
    for (const Bins& b : histograms) {
        if (b.channel >= HistogramAllChannels)
            continue;
        resampled.emplace_back();
        b.resample(resampled.back(), w);
        m = std::max(m, resampled.back().computeStats());
    }
    if (m <= 0)
        return;
    std::vector<int> heights(resampled.size());
    for (int x = 0; x < w; ++x) {
        for (std::size_t i = 0; i < resampled.size(); ++i)
            heights[i] = histogramBarHeight(resampled[i].counts[std::size_t(x)], m, h);
        for (int k = 0; k < h; ++k) {
            int additive = 0;
            int subtractive = 0;
            for (std::size_t i = 0; i < resampled.size(); ++i) {
                if (k >= heights[i])
                    continue;
                bool isAdditive = false;
                const int bit = combinationBit(resampled[i].channel, isAdditive);
                if (bit < 0)
                    continue;
                (isAdditive ? additive : subtractive) |= bit;
            }
            const int y = h - 1 - k;
            if (additive)
                image.setPixel(x, y, channelColours ? kAdditive[std::size_t(additive)] : foreground);
            if (subtractive)
                image.setPixel(x, y, channelColours ? kSubtractive[std::size_t(subtractive)] : foreground);
        }
    }
}

} // namespace

int histogramBarHeight(std::int64_t count, std::int64_t maximum, int height)
{
    if (maximum <= 0)
        return 0;
    const std::int64_t v = std::clamp<std::int64_t>(count, 0, maximum);
    return int((std::int64_t(height) * v + maximum - 1) / maximum);
}

void drawHistogram(QImage& image, const std::vector<Bins>& histograms, int channel, bool channelColours,
                   const QColor& background, const QColor& foreground)
{
    image.fill(background);
    if (histograms.empty() || image.isNull())
        return;
    if (channel == HistogramAllChannels) {
        drawAllChannels(image, histograms, channelColours, foreground.rgba());
        return;
    }
    QRgb colour = foreground.rgba();
    bool additive = false;
    const int bit = combinationBit(channel, additive);
    if (channelColours && bit >= 0)
        colour = additive ? kAdditive[std::size_t(bit)] : kSubtractive[std::size_t(bit)];
    drawOneChannel(image, histograms, channel, colour);
}

} // namespace Qorva::GUI
