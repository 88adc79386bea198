// Camera colour calibration: colour matrices interpolated by inverse colour temperature, the white
// from a camera neutral, multipliers and camera-to-PCS matrix for that white, and the readers'
// black-level and neutral estimates from the channel histograms.
#include "formats/raw/CameraSensor.h"

#include <algorithm>
#include <cmath>

namespace Qorva::Document::FileFormat {

using namespace DataStorage;

Matrix CameraSensor::InterpolateColorMatrix(Chromaticity white) const
{
    const double t = TemperatureFromXY(white).first;
    double g;
    if (t <= temperature1)
        g = 1.0;
    else if (t >= temperature2)
        g = 0.0;
    else
        g = (1.0 / t - 1.0 / temperature2) / (1.0 / temperature1 - 1.0 / temperature2);
    if (colorMatrix1.rows() == 0 || colorMatrix1.columns() == 0)
        return Matrix();
    if (g >= 1.0)
        return colorMatrix1;
    if (g <= 0.0)
        return colorMatrix2;
    return g * colorMatrix1 + (1.0 - g) * colorMatrix2;
}

Chromaticity CameraSensor::WhiteFromNeutral(const Vector& neutral) const
{
    if (neutral.size() == 1)
        return D50WhiteXY;
    Chromaticity xy = D50WhiteXY;
    for (int pass = 1; pass <= 30; ++pass) {
        const Matrix m = InterpolateColorMatrix(xy);
        Chromaticity next = XYZToXY(Invert(m) * neutral);
        if (std::fabs(next.first - xy.first) + std::fabs(next.second - xy.second) < 1e-7)
            return next;
        if (pass == 30)
            next = { (xy.first + next.first) / 2.0, (xy.second + next.second) / 2.0 };
        xy = next;
    }
    return xy;
}

void CameraSensor::SetCameraWhite(Chromaticity white)
{
    const Matrix m = InterpolateColorMatrix(white);
    cameraWhite = m * XYToXYZ(white);
    double top = cameraWhite.empty() ? 0.0 : cameraWhite.front();
    for (double v : cameraWhite)
        top = std::max(top, v);
    const double scale = (top == 0.0 || top == 1.0) ? 1.0 : 1.0 / top;
    const int n = std::min<int>(colors, int(cameraWhite.size()));
    for (int k = 0; k < n; ++k) {
        const double w = std::clamp(scale * cameraWhite[size_t(k)], 0.001, 1.0);
        cameraWhite[size_t(k)] = w;
        if (k < 4)
            whiteBalance[k] = float(1.0 / w);
    }
    Matrix a = m * WhiteAdaptationMatrix(D50WhiteXY, white);
    const Vector bright = a * D50WhiteXYZ;
    double p = bright.empty() ? 0.0 : bright.front();
    for (double v : bright)
        p = std::max(p, v);
    if (p != 0.0)
        a = (1.0 / p) * a;
    cameraToPCS = Invert(a);
}

namespace {
// To the nearest integer, halves away from zero, kept in 16 bits.
template <class T>
T round16(double v)
{
    return T(static_cast<int64_t>(std::llround(v)));
}
} // namespace

void CameraSensor::SetupCameraColor()
{
    Chromaticity xy = { defaultWhiteXY[0], defaultWhiteXY[1] };
    if (!asShotNeutral.empty())
        xy = WhiteFromNeutral(asShotNeutral);
    SetCameraWhite(xy);
    const auto [t, tint] = TemperatureFromXY(xy);
    colorTempAsShot = round16<uint16_t>(t);
    tintAsShot = round16<int16_t>(tint);
    if (!autoNeutral.empty()) {
        const auto [ta, tinta] = TemperatureFromXY(WhiteFromNeutral(autoNeutral));
        colorTempAuto = round16<uint16_t>(ta);
        tintAuto = round16<int16_t>(tinta);
    }
}

int EstimateBlackLevel(const std::vector<int>& histogram, int64_t expectedCount)
{
    int64_t sum = 0;
    for (size_t i = 0; i < histogram.size(); ++i) {
        sum += histogram[i];
        if (sum * 256 >= expectedCount)
            return int(i);
    }
    return 0;
}

Vector EstimateAutoNeutral(const std::vector<std::vector<int>>& histograms, const std::vector<uint16_t>& blackLevels)
{
    const size_t count = std::min<size_t>(histograms.size(), 4);
    std::vector<int64_t> levels(count, 0);
    int64_t top = 0;
    for (size_t k = 0; k < count; ++k) {
        const std::vector<int>& h = histograms[k];
        int64_t total = 0;
        for (int v : h)
            total += v;
        int64_t white = 0;
        if (total != 0 && h.size() >= 3) {
            white = int64_t(h.size()) - 1;
            int64_t sum = 0;
            for (size_t i = h.size() - 1; i >= 2; --i) {
                sum += h[i];
                if (sum * 256 >= total) {
                    white = int64_t(i);
                    break;
                }
            }
        }
        const int64_t black = k < blackLevels.size() ? blackLevels[k] : 0;
        // A black above the white level leaves nothing of that channel.
        levels[k] = std::max<int64_t>(white - black, 0);
        top = std::max(top, levels[k]);
    }
    if (top == 0)
        return {};
    Vector neutral(count);
    for (size_t k = 0; k < count; ++k)
        neutral[k] = double(levels[k]) / double(top);
    return neutral;
}

ColorPatternView::ColorPatternView(const QByteArray& pattern) : m_bytes(pattern.begin(), pattern.end()) {}

void ShiftColorPattern(CameraSensor& sensor)
{
    const int rows = sensor.isXTrans ? 6 : 8;
    const int columns = sensor.isXTrans ? 6 : 2;
    const QByteArray old = sensor.colorPattern;
    QByteArray shifted(old.size(), '\0');
    const int top = ((sensor.topMargin % rows) + rows) % rows;
    const int left = ((sensor.leftMargin % columns) + columns) % columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int to = r * columns + c;
            const int from = ((r + top) % rows) * columns + (c + left) % columns;
            if (to < shifted.size() && from < old.size())
                shifted[to] = old[from];
        }
    sensor.colorPattern = shifted;
}

} // namespace Qorva::Document::FileFormat
