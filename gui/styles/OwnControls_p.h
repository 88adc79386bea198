#pragma once
// Drawing steps that the classic, Modern and Shadow complex controls share: tab-bar scroll
// buttons, plain tool buttons handed to the common style, the named tool-button shapes with
// their glow, the scroll-bar slider pass, and the readers of the family's own options.
#include "gui/QorvaStyle.h"

#include <QBrush>
#include <QMargins>
#include <QRect>
#include <QRgb>
#include <QStyleOption>

#include <functional>

class QPainter;
class QWidget;
struct MainWindowSeparatorsStyleOption;
struct DockHeaderStyleOption;

namespace Qorva::Style {



// The groove brush a version-2 slider option carries, unless it is a solid transparent one.
const QBrush* grooveBrushOf(const QStyleOptionSlider* slider);

// The slider of a scroll bar drawn through the style's CE_ScrollBarSlider with the bar's state.
void drawScrollBarSlider(const QStyle* style, const QStyleOptionSlider* bar, QPainter* p, const QWidget* w);

// A scroll bar of the Modern looks: a flat fill, border lines by the widget's flags, and the pill.
// shadowLines: the Shadow looks' extra lines ("OnlyEndBorder", "LineDockScrollBar").
void drawFlatScrollBar(const QStyle* style, const QStyleOptionSlider* bar, QPainter* p, const QWidget* w,
                       QPalette::ColorRole fill, bool shadowLines);

// A slider as a bar split at the handle's centre and a round handle; an invalid outline fills
// plain rectangles instead of outlined rounded ones.
void drawBarSlider(const QorvaStyle* style, const QStyleOptionSlider* slider, QPainter* p, const QWidget* w,
                   QBrush before, QBrush after, const QColor& outline);

// The frame of tool buttons that are neither on nor auto-raised, except the "ToolType" and
// "ToolBar" shapes.
void drawToolButtonFrame(const QStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w, const QString& shape);

// A QToolButton with an arrow inside a QTabBar.
bool isTabBarScrollButton(const QWidget* w);
// Its outlined box and line arrow; fill is the box colour before hover lightening.
void drawTabScrollButton(const QorvaStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w, QColor fill);

// A tool button of no own shape, drawn by the common style with highlighted text when hovered.
void drawCommonToolButton(const QCommonStyle* style, const QStyleOptionToolButton* tb, QPainter* p, const QWidget* w);

// The steps of a tool button of one of the own shapes ("None", "ToolType", "ToolButton",
// "AboutButton") in the Modern looks.
struct ShapedToolButton
{
    ShapedToolButton(const QorvaStyle* style, const QStyleOptionToolButton* tb, const QWidget* w);

    // The halo behind a hovered, enabled text-only "None" button.
    void drawGlow(QPainter* p) const;
    // The icon of buttons that show one, over the scroll-button plates of their widgets.
    void drawIcon(QPainter* p, const QColor& layoutFrame) const;
    void drawText(QPainter* p) const;
    void drawMenuIndicator(QPainter* p) const;

    const QorvaStyle* style;
    const QStyleOptionToolButton* tb;
    const QWidget* w;
    QString shape;
    bool hasIcon = false;
    bool glowButton = false;
    bool preferred = false;
    int g = 0;
    QRgb glowColour = 0;
    // The classic look lifts a glow button's text by 1.4 pixels instead of shortening it.
    bool classic = false;

private:
    QRect glowTextRect(const QRect& r, int* flags) const;
};

// The bold title of a dock header in the given rectangle.
void drawDockTitle(QPainter* p, const DockHeaderStyleOption* o, const QRect& box);

// Every item of the main window's dock layout lists that draws a separator: list (0..3), its
// geometry and its widget's contents margins. Lists shorter than the first count as absent.
void forEachSeparatorItem(const MainWindowSeparatorsStyleOption* option,
                          const std::function<void(int, const QRect&, const QMargins&)>& visit);

// What the line dock drawing reads from the dock's option.
struct LineDockGeometry
{
    int area = 0;
    QMargins margins;
    QRect lineArea;
};
LineDockGeometry lineDockGeometry(const QStyleOptionComplex* option);

} // namespace Qorva::Style
