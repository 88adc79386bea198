#pragma once
// The custom style options and element numbers through which the kit's widgets hand their
// drawing to the product's styles. A widget fills the option and asks its style for the element;
// the styles cast the option back with qstyleoption_cast and draw it. Field order is part of the
// interface: the styles read the fields in the order given here.
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPalette>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStyle>
#include <QStyleOption>

class QLayoutItem;

namespace Qorva::Style {

// Own pixel metrics the kit's widgets ask for, offsets from QStyle::PM_CustomBase.
enum PixelMetricEx : unsigned {
    // Gap between an anchored run of a line dock and its scrolled items.
    PM_LineDockAnchorGap = QStyle::PM_CustomBase + 3,
    // Contents margins of a line dock, asked with a LineDockStyleOption.
    PM_LineDockMarginLeft = QStyle::PM_CustomBase + 4,
    PM_LineDockMarginTop = QStyle::PM_CustomBase + 5,
    PM_LineDockMarginRight = QStyle::PM_CustomBase + 6,
    PM_LineDockMarginBottom = QStyle::PM_CustomBase + 7,
    // Minimum width of a parameter row's spin box, asked without option or widget.
    PM_ParamSpinBoxWidth = QStyle::PM_CustomBase + 24,
};

// Own primitive elements, offsets from QStyle::PE_CustomBase.
enum PrimitiveElementEx : unsigned {
    PE_ItemViewBackground = QStyle::PE_CustomBase + 1,
    PE_NewsItemPanel = QStyle::PE_CustomBase + 2,
    PE_ToolButtonFrame = QStyle::PE_CustomBase + 3,
    PE_ToolButtonHighlight = QStyle::PE_CustomBase + 4,
    PE_ToolButtonArrow = QStyle::PE_CustomBase + 5,
    // Panel of rounded floating widgets and the outline over a dialog's shadow.
    PE_RoundedWidgetPanel = QStyle::PE_CustomBase + 6,
};

// Own control elements, offsets from QStyle::CE_CustomBase.
enum ControlElementEx : unsigned {
    CE_ToolBarPanel = QStyle::CE_CustomBase + 1,
    // Panel of the mouse-information panel; the popup dialog's panel asks for the same number.
    CE_ShadowPanel = QStyle::CE_CustomBase + 2,
    CE_PopupPanel = CE_ShadowPanel,
    CE_ColorButton = QStyle::CE_CustomBase + 3,
    CE_PushButtonTab = QStyle::CE_CustomBase + 4,
    CE_ColorSwatch = QStyle::CE_CustomBase + 5,
    CE_RoundedOutline = QStyle::CE_CustomBase + 6,
};

// Own complex controls, offsets from QStyle::CC_CustomBase.
enum ComplexControlEx : unsigned {
    CC_NewsButton = QStyle::CC_CustomBase + 2,
    CC_MainWindowSeparators = QStyle::CC_CustomBase + 3,
    CC_LineDock = QStyle::CC_CustomBase + 4,
    CC_FloatingPanel = QStyle::CC_CustomBase + 5,
    CC_DockHeader = QStyle::CC_CustomBase + 6,
    CC_ColorPair = QStyle::CC_CustomBase + 7,
    CC_SmallColorPair = QStyle::CC_CustomBase + 8,
    CC_ColorSlider = QStyle::CC_CustomBase + 9,
    CC_DualSlider = QStyle::CC_CustomBase + 10,
};

// Helpers for asking a style for an own element with Qt's enum types.
constexpr QStyle::PixelMetric pm(PixelMetricEx e) { return QStyle::PixelMetric(e); }
constexpr QStyle::PrimitiveElement pe(PrimitiveElementEx e) { return QStyle::PrimitiveElement(e); }
constexpr QStyle::ControlElement ce(ControlElementEx e) { return QStyle::ControlElement(e); }
constexpr QStyle::ComplexControl cc(ComplexControlEx e) { return QStyle::ComplexControl(e); }

// The line dock option the classic metrics read (after the complex fields the dock area, the
// four layout margins and the orientation). The line dock itself draws and asks with
// Qorva::GUI::LineDockStyleOption below; the two meet when the line dock joins the library.
struct StyleOptionLineDock : QStyleOptionComplex
{
    enum { Type = SO_ComplexCustomBase + 1 };
    enum { Version = 1 };
    StyleOptionLineDock() : QStyleOptionComplex(Version, Type) {}

    int dockArea = 0;
    int margins[4] = {0, 0, 0, 0};
    int orientation = 0;
};

} // namespace Qorva::Style

// Tab-shaped push button (QorvaStyledPushBTab), drawn as CE_PushButtonTab.
struct PushButtonTabStyleOption : public QStyleOptionToolButton {
    bool dashed = false;
    bool checked = false;
    bool enabled = true;
    QString text;
};

// Swatch of the colour button, drawn as CE_ColorButton. alpha 0 means there is no colour to show.
struct ColorButtonStyleOption : public QStyleOptionToolButton {
    QRect swatchRect;
    bool animatedFrame = false;
    bool modernLook = true;
    QColor color;
    int alpha = 0;
    QPen framePen;
    int dashOffset = 0;
};

// Colour swatch, drawn as CE_ColorSwatch: a plain option of version 1 and type 0.
struct StyleOptionColorSwatch : public QStyleOption {
    enum { Type = SO_Default };
    enum { Version = 1 };
    StyleOptionColorSwatch() : QStyleOption(Version, Type) {}
    QColor color;
    bool enabled = true;
    QColor frameColor;
    int frameWidth = 0;
    int frameRadius = 0;
    bool bevel = false;
    bool innerLine = false;
};

// Tool bar panel, drawn as CE_ToolBarPanel: the style reads the low byte of the second field.
struct ToolBarPanelStyleOption : public QStyleOption {
    enum { Type = SO_Default };
    enum { Version = 1 };
    ToolBarPanelStyleOption() : QStyleOption(Version, Type) {}
    qint32 reserved = 0;
    qint32 handle = 0;
};

// Rounded outline inside the option rectangle, drawn as CE_RoundedOutline.
struct RoundedOutlineStyleOption : public QStyleOption {
    enum { Type = SO_Default };
    enum { Version = 1 };
    RoundedOutlineStyleOption() : QStyleOption(Version, Type) {}
    int inset = 0;
    int radius = 0;
};

// Tool button with its drop-down arrow polygon, drawn as PE_ToolButtonArrow.
struct ToolButtonArrowStyleOption : public QStyleOptionToolButton {
    QPolygon arrow;
};

// Groove brush of the kit's gradient sliders: a QStyleOptionSlider of version 2 or more that the
// styles' CC_Slider fills the groove with.
struct StyleOptionGradientSlider : public QStyleOptionSlider {
    enum { Version = 2 };
    StyleOptionGradientSlider() { version = Version; }
    QBrush grooveBrush;
};

// Compact colour slider, drawn as CC_ColorSlider.
// The styles draw the family's complex controls only from complex option types.
struct StyleOptionColorSlider : public QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 2 };
    enum { Version = 1 };
    StyleOptionColorSlider() : QStyleOptionComplex(Version, Type) {}
    int handlePosition = 0;
    int halfHandle = 0;
    QBrush grooveBrush;
};

// Two-handle slider, drawn as CC_DualSlider.
struct StyleOptionDualSlider : public QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 3 };
    enum { Version = 1 };
    StyleOptionDualSlider() : QStyleOptionComplex(Version, Type) {}
    QBrush grooveBrush;  // the range colours made darker
    QBrush middleBrush;  // the range colours as they are
    int grooveKind = 3;
    QBrush buttonBrush;
    QBrush midlightBrush;
    int leftHandleShift = 0;
    int rightHandleShift = 0;
    int middleOffset = 0;
    int leftPos = 0;
    int rightPos = 0;
    bool hovered = false;
    bool pressed = false;
    bool rightHovered = false;
    bool rightPressed = false;
    bool leftHovered = false;
    bool leftPressed = false;
    int handleWidth = 0;
    int grooveInset = 0;
};

// News button, drawn as CC_NewsButton.
struct NewsButtonStyleOption : public QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 1 };
    enum { Version = 1 };
    NewsButtonStyleOption() : QStyleOptionComplex(Version, Type) {}
    QIcon icon;
    bool on = false;
    bool down = false;
};

// Separator lines of the main window's dock layout, drawn as CC_MainWindowSeparators; the four
// lists are equally long.
struct MainWindowSeparatorsStyleOption : public QStyleOptionComplex {
    enum { Type = SO_Complex };
    enum { Version = 1 };
    MainWindowSeparatorsStyleOption() : QStyleOptionComplex(Version, Type) {}
    QList<QLayoutItem*> list1, list2, list3, list4;
};

// Header strip of a dock, drawn as CC_DockHeader.
struct DockHeaderStyleOption : public QStyleOptionComplex {
    enum { Type = SO_Complex };
    enum { Version = 1 };
    DockHeaderStyleOption() : QStyleOptionComplex(Version, Type) {}
    int headerHeight = 0;
    int boldTitle = 0;
    bool whole = false;
    bool customColor = false;
    bool rounded = false;
    bool bottomLine = false;
    QString title;
    QColor color;
};

// Foreground and background colour pair, drawn as CC_ColorPair and CC_SmallColorPair.
struct ColorPairStyleOption : public QStyleOptionComplex {
    enum { Type = SO_Complex };
    enum { Version = 1 };
    ColorPairStyleOption() : QStyleOptionComplex(Version, Type) {}
    QColor foreground;
    QColor background;
};

namespace Qorva::GUI {

// Dialog shadow and rounded floating panels, drawn as PE_RoundedWidgetPanel.
struct DialogShadowOption : public QStyleOption {
    enum { Type = SO_Default };
    enum { Version = 1 };
    DialogShadowOption() : QStyleOption(Version, Type) {}
    QRectF dialogRect;
    QPalette dialogPalette;
};

// Line dock, drawn as CC_LineDock and asked for the line dock margins.
struct LineDockStyleOption : public QStyleOptionComplex {
    enum { Type = SO_Complex };
    enum { Version = 1 };
    LineDockStyleOption() : QStyleOptionComplex(Version, Type) {}
    int area = 0;
    QRect contentsRect;
    Qt::Orientation orientation = Qt::Horizontal;
    QRect anchorGapBefore;
    QRect anchorGapAfter;
};

// Tool palette, asked for SE_ToolBarHandle.
struct ToolPaletteStyleOption : public QStyleOption {
    enum { Type = SO_Default };
    enum { Version = 1 };
    ToolPaletteStyleOption() : QStyleOption(Version, Type) {}
    int area = 0;
    bool movable = false;
    bool floating = false;
    int spacing = 0;
};

} // namespace Qorva::GUI
