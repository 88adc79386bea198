// The legacy proxy look: Qt's own style with horizontal sliders drawn from skin pictures, the
// classic palette, and a click on the groove that moves the handle there.
#include "gui/QorvaStyle.h"

#include "gui/StylePalette.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSlider>
#include <QStyleOption>

namespace Qorva::Style {

bool QorvaOldStyle::loadStylePixmap(const char* name, QPixmap& out) const
{
    const QString key = QLatin1String(name);
    if (QPixmapCache::find(key, &out))
        return true;
    if (!out.load(resourcePath() + key))
        return false;
    QPixmapCache::insert(key, out);
    return true;
}

QString QorvaOldStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

QPalette QorvaOldStyle::standardPalette() const
{
    if (!m_paletteLoaded) {
        m_paletteLoaded = true;
        m_palette = readStandardPaletteFile(QStringLiteral(":/Styles/QorvaStyle/Standard.palette"));
    }
    return m_palette;
}

QSize QorvaOldStyle::skinSize(const char* name) const
{
    return QPixmap(resourcePath() + QLatin1String(name)).size();
}

int QorvaOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    int value = -1;
    switch (metric) {
    case PM_SliderThickness:
        value = skinSize("skin/slider_brush.png").height();
        break;
    case PM_SliderControlThickness:
        value = skinSize("skin/slider_grey_brush.png").height();
        break;
    case PM_SliderLength:
        value = skinSize("skin/slider_brush.png").width();
        break;
    case PM_SliderTickmarkOffset:
        value = slider ? QProxyStyle::pixelMetric(metric, option, widget) : 0;
        break;
    case PM_SliderSpaceAvailable:
        if (!slider)
            return 0;
        value = (slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height())
                - skinSize("skin/slider_brush.png").width();
        break;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    return value == -1 ? QProxyStyle::pixelMetric(metric, option, widget) : value;
}

QSize QorvaOldStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                      const QWidget* widget) const
{
    if (type != CT_Slider)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return contentsSize;
    int thickness = pixelMetric(PM_SliderThickness, option, widget);
    const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
    if (slider->tickPosition & QSlider::TicksBelow)
        thickness += offset;
    if (slider->tickPosition & QSlider::TicksAbove)
        thickness += offset;
    QSize size = contentsSize;
    if (slider->orientation == Qt::Horizontal)
        size.setHeight(thickness);
    else
        size.setWidth(thickness);
    return size;
}

int QorvaOldStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QStyle::SubControl QorvaOldStyle::hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                                        const QPoint& pt, const QWidget* widget) const
{
    return QProxyStyle::hitTestComplexControl(cc, opt, pt, widget);
}

QRect QorvaOldStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                    const QWidget* widget) const
{
    return QProxyStyle::subControlRect(cc, opt, sc, widget);
}

void QorvaOldStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                       const QWidget* w) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    if (cc != CC_Slider || !slider) {
        QProxyStyle::drawComplexControl(cc, opt, p, w);
        return;
    }
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, w);
    const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, w);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QPixmap pixmap;
    if ((slider->subControls & SC_SliderGroove) && groove.isValid() && horizontal) {
        if (loadStylePixmap("skin/slider_blue_brush.png", pixmap))
            p->drawTiledPixmap(QRect(groove.left(), groove.top(), handle.left() - groove.left(), groove.height()), pixmap);
        if (loadStylePixmap("skin/slider_grey_brush.png", pixmap))
            p->drawTiledPixmap(
                QRect(handle.left(), handle.top(), groove.right() - groove.left() - handle.left() + 1, groove.height()),
                pixmap);
        if (loadStylePixmap("skin/slider_left_brush.png", pixmap))
            p->drawPixmap(groove.topLeft(), pixmap);
        if (loadStylePixmap("skin/slider_right_brush.png", pixmap))
            p->drawPixmap(groove.right() - 1, groove.top(), pixmap);
    }
    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        QStyleOptionSlider ticks = *slider;
        ticks.subControls = SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(cc, &ticks, p, w);
    }
    if ((slider->subControls & SC_SliderHandle) && handle.isValid() && horizontal
        && loadStylePixmap("skin/slider_brush.png", pixmap))
        p->drawPixmap(handle.topLeft(), pixmap);
}

} // namespace Qorva::Style
