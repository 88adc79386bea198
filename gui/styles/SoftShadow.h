#pragma once
// A soft black shadow on the right and bottom sides of a rectangle, for menus and popups.
#include <QRect>

class QPainter;

namespace Qorva::GUI {

// extent: how far the shadow reaches beyond r; depth: how far its rounded corners reach into r.
void PaintSoftShadow(QPainter* painter, const QRect& r, int extent, int depth, double opacity);

} // namespace Qorva::GUI
