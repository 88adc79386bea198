#include "app/Zoom.h"

namespace Qorva::Zoom {

const double steps[stepCount] = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.66, 1.0, 1.25, 1.5,
                                 1.75, 2.0,  3.0,  4.0, 5.0, 6.0,  8.0,  10.0, 12.0, 16.0, 32.0, 64.0};

namespace {
constexpr int oneIndex = 9;                    // steps[9] == 1.0
constexpr double lowerShare = 0.5 / oneIndex;  // slider per interval below 1.0
constexpr double upperShare = 0.5 / (stepCount - 1 - oneIndex);
} // namespace

double maxZoom() { return 64.0; }
double minZoom() { return 0.01; }

double nextZoomIn(double factor)
{
    for (double step : steps) {
        if (step > factor + 0.001)
            return step;
    }
    return maxZoom();
}

double nextZoomOut(double factor)
{
    for (int i = stepCount - 1; i >= 1; --i) {
        if (steps[i] < factor - 0.001)
            return steps[i];
    }
    return minZoom();
}

double zoomToSlider(double z)
{
    if (z <= minZoom())
        return 0.0;
    if (z >= maxZoom())
        return 1.0;
    if (z < 1.0) {
        int j = 0;
        while (j + 1 < oneIndex && z >= steps[j + 1])
            ++j;
        return lowerShare * (j + (z - steps[j]) / (steps[j + 1] - steps[j]));
    }
    if (z > 1.0) {
        int j = oneIndex + 1;
        while (j < stepCount - 1 && z > steps[j])
            ++j;
        return 0.5 + upperShare * (j - 10 + (z - steps[j - 1]) / (steps[j] - steps[j - 1]));
    }
    return 0.5;
}

double sliderToZoom(double x)
{
    if (x >= 1.0)
        return maxZoom();
    if (x <= 0.0)
        return minZoom();
    if (x == 0.5)
        return 1.0;
    if (x > 0.5) {
        const double t = (x - 0.5) / upperShare;
        int k = static_cast<int>(t);
        if (k > stepCount - 2 - oneIndex)
            k = stepCount - 2 - oneIndex;
        const double a = steps[oneIndex + k];
        const double b = steps[oneIndex + k + 1];
        return a + (b - a) * (t - k);
    }
    const double t = x / lowerShare;
    int k = static_cast<int>(t);
    if (k > oneIndex - 1)
        k = oneIndex - 1;
    return steps[k] + (steps[k + 1] - steps[k]) * (t - k);
}

} // namespace Qorva::Zoom
