#include "view/ColorSampling.h"

#include <algorithm>
#include <vector>

namespace Qorva::DataView {

IRect sampleArea(const IPoint& p, int n, const ISize& image)
{
    const int g = (n - 1) / 2;
    IRect r{p.x - g, p.y - g, p.x - g + n, p.y - g + n};
    return r.intersect(IRect{0, 0, image.width, image.height});
}

bool averageColour(const float* pixels, std::size_t count, int channels, int alphaPos, bool singleChannel,
                   float* out)
{
    std::fill(out, out + channels, 0.0f);
    if (count == 0 || alphaPos < 0 || alphaPos >= channels)
        return false;
    if (singleChannel) {
        double sum = 0;
        for (std::size_t i = 0; i < count; ++i)
            sum += pixels[i * std::size_t(channels) + std::size_t(alphaPos)];
        out[alphaPos] = float(sum / double(count));
        return true;
    }
    std::vector<double> sums(std::size_t(alphaPos), 0.0);
    double alphaSum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float* px = pixels + i * std::size_t(channels);
        const float a = px[alphaPos];
        if (a < minimumAlpha)
            continue;
        for (int c = 0; c < alphaPos; ++c)
            sums[std::size_t(c)] += double(a) * px[c];
        alphaSum += a;
    }
    if (alphaSum == 0)
        return false;
    for (int c = 0; c < alphaPos; ++c)
        out[c] = float(sums[std::size_t(c)] / alphaSum);
    if (float(alphaSum / double(count)) < minimumAlpha)
        return false;
    out[alphaPos] = 1.0f;
    return true;
}

} // namespace Qorva::DataView
