#pragma once
// The halo behind the text of glowing (text-only) tool buttons: a ring around the letters that
// is strongest half way out and absent inside them.
#include <QImage>
#include <QRgb>

namespace Qorva::Style {

// Alpha of the halo at squared distance d2 from the nearest letter pixel, for a glow of g pixels:
// (1 - 2·|0.5 - t|)²·128 with t = √(d2 / (g + 1)²), 0 at the letters and from g + 1 on.
int glowAlpha(int d2, int g);

// The halo of a text image (a letter pixel has alpha above 20): an image of the same size in the
// given format whose pixels hold colour's red, green and blue as they are and the halo's alpha.
QImage textGlow(const QImage& text, int g, QRgb colour, QImage::Format format);

} // namespace Qorva::Style
