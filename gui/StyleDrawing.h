#pragma once
// Small drawing tools shared by the looks: painter and option guards, arrows, slider handles,
// masks, colour mixing, tool-bar handles, tinted pictures, half discs and rounded panels.
#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRegion>
#include <QStyle>

class QPainter;
class QPalette;
class QStyleOption;
class QWidget;
class QWindow;

namespace Qorva::Style {

// Puts the painter back on scope exit: by save/restore, or (light mode) pen, brush and clip only.
class PainterStateGuard
{
public:
    PainterStateGuard(QPainter* painter, bool fullSave);
    ~PainterStateGuard();
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter* painter;
    QPen pen;
    QBrush brush;
    QRegion clipRegion;
    bool hadClipping = false;
    bool fullSave = false;
};

// Draws a fake-disabled widget as an enabled one: when the option lacks State_Enabled and the
// widget is fake-disabled, the option gets State_Enabled and the Active colour group until the
// guard ends.
class OptionStateGuard
{
public:
    OptionStateGuard(const QStyleOption* option, const QWidget* widget);
    ~OptionStateGuard();
    OptionStateGuard(const OptionStateGuard&) = delete;
    OptionStateGuard& operator=(const OptionStateGuard&) = delete;

private:
    QStyleOption* option = nullptr;
    QStyle::State state;
    int group = 0;
};

enum ArrowDirection { ArrowLeft = 0, ArrowUp = 1, ArrowRight = 2, ArrowDown = 3 };
void drawArrow(QPainter* painter, const QPoint& at, int rows, int offset, int direction);
void drawSliderHandle(QPainter* painter, const QPalette& palette, const QRect& r, bool enabled, bool hovered,
                      bool pressed);
QRegion roundedMask(const QRect& r);

// a's red, green and blue mixed with b's, percentOfA of a; a's alpha stays.
QColor mixColor(const QColor& a, const QColor& b, int percentOfA);
void drawToolBarHandle(QPainter* painter, const QStyleOption* option, const QRect& handle,
                       Qt::Orientation orientation, const QWidget* widget);
bool ensurePixmapCached(QString path);
void drawTintedPixmap(const QStyle* style, QPainter* painter, QString path, const QPointF& centre,
                      int lighterFactor);
// keepAntialiasing: the dark Shadow looks leave antialiasing on afterwards.
void drawHalfDisc(QPainter* painter, const QRect& rect, bool leftHalf, bool keepAntialiasing = false);
bool isInFloatingDock(const QWidget* widget);
QWindow* topLevelWindowHandle(const QWidget* widget);

// A frame panel with rounded corners (plain, raised or sunken as QFrame::Shadow gives); radius 0
// hands the work to Qt's square-cornered functions.
void qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow, int lineWidth,
                     double radius, const QBrush* fill);

} // namespace Qorva::Style
