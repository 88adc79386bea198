#include "gui/styles/TextGlow.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace Qorva::Style {

namespace {

constexpr int kLetterAlpha = 20;

} // namespace

int glowAlpha(int d2, int g)
{
    const int reach = (g + 1) * (g + 1);
    if (d2 < 1 || d2 >= reach)
        return 0;
    const float t = std::sqrt(float(d2) / float(reach));
    const float ring = 1.0f - 2.0f * std::fabs(0.5f - t);
    return qRound(ring * ring * 128.0f);
}

QImage textGlow(const QImage& text, int g, QRgb colour, QImage::Format format)
{
    const QImage source = text.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    QImage glow(w, h, format);
    glow.fill(0);
    const auto letter = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(source.constScanLine(y))[x]) > kLetterAlpha;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (letter(x, y))
                continue;
            int best = (g + 1) * (g + 1);
            for (int yy = std::max(0, y - g); yy <= std::min(h - 1, y + g); ++yy)
                for (int xx = std::max(0, x - g); xx <= std::min(w - 1, x + g); ++xx)
                    if (letter(xx, yy))
                        best = std::min(best, (xx - x) * (xx - x) + (yy - y) * (yy - y));
            const int a = glowAlpha(best, g);
            if (a > 0)
                glow.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour), a));
        }
    }
    return glow;
}

} // namespace Qorva::Style
