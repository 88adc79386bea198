#include "gui/HueToColor.h"

namespace Qorva::Document {

QColor HueToColor(int hue)
{
    if (hue > 360)
        hue %= 360;
    // Single precision, each channel truncated.
    const float h = float(hue);
    auto up = [](float t) { return int(t / 60.0f * 255.0f); };
    auto down = [](float t) { return int((1.0f - t / 60.0f) * 255.0f); };
    if (h <= 60.0f)
        return QColor(255, up(h), 0);
    if (h <= 120.0f)
        return QColor(down(h - 60.0f), 255, 0);
    if (h <= 180.0f)
        return QColor(0, 255, up(h - 120.0f));
    if (h <= 240.0f)
        return QColor(0, down(h - 180.0f), 255);
    if (h <= 300.0f)
        return QColor(up(h - 240.0f), 0, 255);
    return QColor(255, 0, down(h - 300.0f));
}

} // namespace Qorva::Document
