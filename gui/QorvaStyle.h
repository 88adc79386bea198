#pragma once
// The style family that draws every widget of the program: the common base with its palettes,
// skin pixmaps, UI scale, metrics, geometry, polish and busy animation, and the looks built on it.
#include <QCommonStyle>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QProxyStyle>
#include <QRect>
#include <QString>

class QStyleOptionTab;

namespace Qorva::Style {

// The extended colour table of a style: role number (1..128) to ARGB.
using ExtendedPalette = QMap<int, QRgb>;

// The common base of the family; it has no meta-object of its own, so a cast along the family
// goes from QorvaStyle straight to QCommonStyle.
class BaseStyle : public QCommonStyle
{
public:
    // 0 for the classic looks, 1 for the Modern ones.
    virtual int styleGeneration() const = 0;
    virtual const ExtendedPalette& extendedPalette() const = 0;
    virtual QString resourcePath() const = 0;
    virtual bool loadStylePixmap(const char* name, QPixmap& out) const = 0;
    virtual QPixmap emptyPattern(int cell) const = 0;
    // The text and icon rectangles of a tab.
    virtual void tabLayout(const QStyleOptionTab* tab, const QWidget* widget, QRect* textRect,
                           QRect* iconRect) const = 0;
};

class QorvaStyle : public BaseStyle
{
    Q_OBJECT
public:
    QorvaStyle();
    ~QorvaStyle() override;

    int styleGeneration() const override { return 0; }
    const ExtendedPalette& extendedPalette() const override;
    QString resourcePath() const override;
    bool loadStylePixmap(const char* name, QPixmap& out) const override;
    QPixmap emptyPattern(int cell) const override;
    void tabLayout(const QStyleOptionTab* tab, const QWidget* widget, QRect* textRect,
                   QRect* iconRect) const override;

    // The UI scale of this style and a value multiplied by it.
    double scaleFactor() const { return m_scale; }
    double scaled(double value) const { return value * m_scale; }
    // Stores the factor without installing anything; setScale is the way to apply one.
    void setScaleFactor(double factor) { m_scale = factor; }
    // Applies the factor (0 = automatic, capped by the screens) and installs this style.
    void setScale(double factor);
    // Milliseconds since the busy animation started, divided by 40.
    int animationStep() const { return m_animationStep; }
    bool animationRunning() const { return m_animationTimer != 0; }
    int animationTimerId() const { return m_animationTimer; }

    QPalette standardPalette() const override;

    void polish(QApplication* app) override;
    void unpolish(QApplication* app) override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QPalette& palette) override { QCommonStyle::polish(palette); }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w = nullptr) const override;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, const QPoint& pt,
                                     const QWidget* widget = nullptr) const override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

protected:
    void timerEvent(QTimerEvent* event) override;

    // The integer v·s, truncated toward zero.
    int px(double v) const { return static_cast<int>(v * m_scale); }
    // The room a tab's side button takes along the tab (its length and p on both sides), or p.
    static int tabButtonSpace(const QSize& button, bool vertical, int p);
    // The size a tab's icon is drawn at.
    QSize tabIconSize(const QStyleOptionTab* tab, const QWidget* widget) const;
    // Side margin of a group box title, in unscaled pixels.
    int m_groupBoxMargin = 8;

private:
    // The family's own elements and the scroll-bar parts of the classic drawing; false when the
    // element is none of them.
    bool drawOwnControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const;
    bool drawOwnComplex(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w) const;
    bool drawScrollBarControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const;

    mutable QPalette* m_standardPalette = nullptr;
    mutable ExtendedPalette* m_extendedPalette = nullptr;
    double m_scale = 1.0;
    QList<QProgressBar*> m_animatedBars;
    int m_animationTimer = 0;
    QElapsedTimer m_animationStart;
    int m_animationStep = 0;
};

class DarkStyle : public QorvaStyle
{
    Q_OBJECT
public:
    DarkStyle();
};

class MidStyle : public QorvaStyle
{
    Q_OBJECT
public:
    MidStyle();
};

class ModernStyle : public QorvaStyle
{
    Q_OBJECT
public:
    ModernStyle();
    int styleGeneration() const override { return 1; }
    // The keyboard-focus ring of the Modern looks.
    void drawFocusRing(const QStyleOption* option, QPainter* painter) const;

    using QorvaStyle::polish;
    using QorvaStyle::unpolish;
    void polish(QApplication* app) override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    void tabLayout(const QStyleOptionTab* tab, const QWidget* widget, QRect* textRect,
                   QRect* iconRect) const override;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w = nullptr) const override;
};

class ModernGray : public ModernStyle
{
    Q_OBJECT
public:
    ModernGray();
};

class ModernDarkShadow : public ModernStyle
{
    Q_OBJECT
public:
    ModernDarkShadow();

    using ModernStyle::polish;
    using ModernStyle::unpolish;
    void polish(QApplication* app) override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget = nullptr) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w = nullptr) const override;

    // Strength of the spin boxes' inner shadow, chosen by the installed style's name.
    static double innerShadowStrength(const QString& styleName);
};

class ModernLightShadow : public ModernDarkShadow
{
    Q_OBJECT
public:
    ModernLightShadow();
};

class ModernMidShadow : public ModernDarkShadow
{
    Q_OBJECT
public:
    ModernMidShadow();
};

// The legacy look: a proxy over Qt's own style with the old skin folder, drawing horizontal
// sliders from skin pictures and taking the classic palette.
class QorvaOldStyle : public QProxyStyle
{
public:
    QorvaOldStyle();
    virtual bool loadStylePixmap(const char* name, QPixmap& out) const;
    virtual QString resourcePath() const;

    QPalette standardPalette() const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, const QPoint& pt,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    // The size of a skin picture, loaded afresh each time.
    QSize skinSize(const char* name) const;

    mutable QPalette m_palette;
    mutable bool m_paletteLoaded = false;
};

// Registers the embedded style pictures, palettes and cursors once per process.
void registerStyleResources();

} // namespace Qorva::Style
