#include "gui/styles/TextGlow.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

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
    std::vector<unsigned char> letter(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x)
            letter[std::size_t(y) * w + x] = qAlpha(line[x]) > kLetterAlpha;
    }
    const int reach = (g + 1) * (g + 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (letter[std::size_t(y) * w + x])
                continue;
            // Rows nearest first: once a row is as far as the best distance, none beyond is nearer.
            int best = reach;
            for (int dy = 0; dy <= g && dy * dy < best; ++dy) {
                for (const int yy : {y - dy, y + dy}) {
                    if (yy < 0 || yy >= h || (dy == 0 && yy != y))
                        continue;
                    const unsigned char* row = &letter[std::size_t(yy) * w];
                    for (int xx = std::max(0, x - g); xx <= std::min(w - 1, x + g); ++xx)
                        if (row[xx])
                            best = std::min(best, (xx - x) * (xx - x) + dy * dy);
                    if (dy == 0)
                        break;
                }
            }
            const int a = glowAlpha(best, g);
            if (a > 0)
                glow.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour), a));
        }
    }
    return glow;
}

} // namespace Qorva::Style
