#pragma once
// Pieces of the classic drawing that tests and the other looks reach.
#include <QLineF>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QVector>

class QStyleOption;

namespace Qorva::Style {

// The pixmap-cache key of an arrow indicator: style class, state, element, size, palette and
// the corner-triangle flag f.
QString arrowCacheKey(const QStyle* style, const QStyleOption* opt, int element, int size, int f);

// The skin picture of a check box in that state.
const char* checkBoxSkin(QStyle::State state);

// The one-pixel columns of a menu tick in rectangle r at scale s: half of them step down, the
// rest step up.
QVector<QLineF> menuTickLines(const QRect& r, double s);

// Where the busy block of a progress bar starts, relative to the inner area's left edge, for a
// free length L, block length u and animation step.
int busyBlockOffset(int step, int L, int u);

// The width of a progress bar's label that shows in the bar colour.
int progressLabelSplit(qint64 progress, qint64 minimum, qint64 maximum, int width);

// A slider tick's whole length step (out) and the percentage of the softened end point, for the
// value u of a slider from minimum to maximum with tick offset T at scale s.
int tickLengthStep(double T, double s, int maximum, int minimum, int u, int* whole);

} // namespace Qorva::Style
