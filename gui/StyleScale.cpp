#include "gui/StyleScale.h"

#include "gui/QorvaStyle.h"
#include "gui/StylePalette.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QPixmapCache>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Qorva::Style {

namespace {

constexpr int kNoLimit = 16777215; // QWIDGETSIZE_MAX
double g_autoScaleCache = -1.0;

int scaledInt(double v, double factor)
{
    return static_cast<int>(v * factor);
}

// Calls a method or emits a signal of the application object by name, when it has one: the
// application object lives above this library.
void callApplication(const char* signature, const char* name, QGenericArgument arg = QGenericArgument())
{
    QObject* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfMethod(signature) >= 0)
        QMetaObject::invokeMethod(app, name, Qt::DirectConnection, arg);
}

} // namespace

double scale()
{
    if (const auto* style = qobject_cast<const QorvaStyle*>(QApplication::style()))
        return style->scaleFactor();
    return 1.0;
}

double roundScale(double m)
{
    if (m > 2)
        return static_cast<int>(2 * m + 0.5) / 2.0;
    return static_cast<int>(4 * m + 0.5) / 4.0;
}

double maxScale(const QSize& desktop)
{
    double m = std::min(desktop.height() / 500.0, desktop.width() / 900.0);
    m = std::clamp(m, 1.0, 3.0);
    return roundScale(m);
}

double maxScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    return maxScale(screen->virtualGeometry().size());
}

double autoScaleFor(double logicalDpi, double maximum)
{
    double c = std::max(static_cast<int>(logicalDpi) / 96.0, 1.0);
    c = std::min(c, maximum);
    return roundScale(c);
}

double autoScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    if (g_autoScaleCache < 0)
        g_autoScaleCache = static_cast<int>(screen->logicalDotsPerInch()) / 96.0;
    double c = std::max(g_autoScaleCache, 1.0);
    c = std::min(c, maxScale());
    g_autoScaleCache = c;
    return roundScale(c);
}

void resetAutoScaleCache()
{
    g_autoScaleCache = -1.0;
}

void installStyle(QStyle* style, double factor)
{
    if (!style)
        return;
    if (factor == 0)
        factor = autoScale();
    factor = std::min(factor, maxScale());
    if (auto* qorva = qobject_cast<QorvaStyle*>(style))
        qorva->setScaleFactor(factor);

    for (QWidget* widget : QApplication::allWidgets()) {
        widget->setProperty("FakeDisabled", QVariant());
        if (widget->property("FakePalette").isValid()) {
            widget->setPalette(QPalette());
            widget->setProperty("FakePalette", QVariant());
        }
    }
    QApplication::setPalette(style->standardPalette());
    QPixmapCache::clear();
    QApplication::setStyle(style);
    for (QWidget* widget : QApplication::topLevelWidgets())
        scaleWidget(widget, factor, true);

    callApplication("setStyleScale(double)", "setStyleScale", Q_ARG(double, factor));
    callApplication("styleChanged()", "styleChanged");
}

void QorvaStyle::setScale(double factor)
{
    installStyle(this, factor);
}

namespace {

// A size limit of the widget from its remembered unscaled value; a limit never remembered is
// remembered first, unless the factor is 1 or the limit is `unset`. Sides are capped at the
// largest widget size.
template <class Set>
void scaleLimit(QWidget* widget, const char* key, double factor, const QSize& current, const QSize& unset, Set set)
{
    const QVariant stored = widget->property(key);
    QSize base = current;
    if (stored.isValid()) {
        base = stored.toSize();
    } else {
        if (factor == 1.0 || current == unset)
            return;
        widget->setProperty(key, current);
    }
    const auto side = [factor](int d) { return static_cast<int>(std::min<double>(d * factor, kNoLimit)); };
    set(side(base.width()), side(base.height()));
}

} // namespace

void scaleWidget(QWidget* widget, double factor, bool recursive)
{
    if (!widget)
        return;
    if (!widget->property("IgnoreScale").toBool()) {
        const QLayout* own = widget->layout();
        const QLayout::SizeConstraint c = own ? own->sizeConstraint() : QLayout::SetDefaultConstraint;

        if (c != QLayout::SetMinimumSize && c != QLayout::SetMinAndMaxSize)
            scaleLimit(widget, "MinSizeScaled", factor, widget->minimumSize(), QSize(0, 0),
                       [widget](int w, int h) { widget->setMinimumSize(w, h); });
        if (c != QLayout::SetMaximumSize && c != QLayout::SetMinAndMaxSize)
            scaleLimit(widget, "MaxSizeScaled", factor, widget->maximumSize(), QSize(kNoLimit, kNoLimit),
                       [widget](int w, int h) { widget->setMaximumSize(w, h); });
    }
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        if (child->isWidgetType()) {
            if (recursive)
                scaleWidget(static_cast<QWidget*>(child), factor, recursive);
        } else if (auto* layout = qobject_cast<QLayout*>(child)) {
            scaleLayout(layout, factor);
        }
    }
}

namespace {

// A spacing remembered under `key`: set from the stored value, or stored first when the factor
// changes it.
template <class Get, class Set>
void scaleSpacing(QLayout* layout, const char* key, double factor, bool skipZero, Get get, Set set)
{
    const QVariant stored = layout->property(key);
    int base = 0;
    if (stored.isValid()) {
        base = stored.toInt();
    } else {
        base = get();
        if (factor == 1.0 || (skipZero && base == 0))
            return;
        layout->setProperty(key, base);
    }
    set(scaledInt(base, factor));
}

// Minimum row heights or column widths remembered as decimal text.
template <class Get, class Set>
void scaleMinimums(QLayout* layout, const char* key, int count, double factor, Get get, Set set)
{
    const QVariant stored = layout->property(key);
    if (stored.isValid()) {
        const QStringList parts = stored.toString().split(QLatin1Char(','));
        if (parts.size() != count)
            return;
        for (int i = 0; i < count; ++i)
            set(i, scaledInt(parts[i].toInt(), factor));
        return;
    }
    if (factor == 1.0)
        return;
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        const int v = get(i);
        parts << QString::number(v);
        set(i, scaledInt(v, factor));
    }
    layout->setProperty(key, parts.join(QLatin1Char(',')));
}

} // namespace

void scaleLayout(QLayout* layout, double factor)
{
    if (!layout)
        return;
    if (!layout->property("IgnoreScale").toBool()) {
        const QVariant stored = layout->property("MarginsScaled");
        if (stored.isValid()) {
            const QRect m = stored.toRect();
            layout->setContentsMargins(scaledInt(m.x(), factor), scaledInt(m.y(), factor),
                                       scaledInt(m.width(), factor), scaledInt(m.height(), factor));
        } else {
            int l = 0, t = 0, r = 0, b = 0;
            layout->getContentsMargins(&l, &t, &r, &b);
            if (factor != 1.0 && (l || t || r || b)) {
                layout->setProperty("MarginsScaled", QRect(l, t, r, b));
                layout->setContentsMargins(scaledInt(l, factor), scaledInt(t, factor), scaledInt(r, factor),
                                           scaledInt(b, factor));
            }
        }

        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            scaleSpacing(layout, "VSpacingScaled", factor, false, [grid] { return grid->verticalSpacing(); },
                         [grid](int v) { grid->setVerticalSpacing(v); });
            scaleSpacing(layout, "HSpacingScaled", factor, false, [grid] { return grid->horizontalSpacing(); },
                         [grid](int v) { grid->setHorizontalSpacing(v); });
            scaleMinimums(layout, "MinRowScaled", grid->rowCount(), factor,
                          [grid](int i) { return grid->rowMinimumHeight(i); },
                          [grid](int i, int v) { grid->setRowMinimumHeight(i, v); });
            scaleMinimums(layout, "MinColumnScaled", grid->columnCount(), factor,
                          [grid](int i) { return grid->columnMinimumWidth(i); },
                          [grid](int i, int v) { grid->setColumnMinimumWidth(i, v); });
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            scaleSpacing(layout, "VSpacingScaled", factor, false, [form] { return form->verticalSpacing(); },
                         [form](int v) { form->setVerticalSpacing(v); });
            scaleSpacing(layout, "HSpacingScaled", factor, false, [form] { return form->horizontalSpacing(); },
                         [form](int v) { form->setHorizontalSpacing(v); });
        } else {
            scaleSpacing(layout, "SpacingScaled", factor, true, [layout] { return layout->spacing(); },
                         [layout](int v) { layout->setSpacing(v); });
        }
    }
    const QObjectList children = layout->children();
    for (QObject* child : children)
        if (auto* sub = qobject_cast<QLayout*>(child))
            scaleLayout(sub, factor);
    layout->invalidate();
}

void scaleWidgetByStyle(QWidget* widget, bool recursive)
{
    if (const auto* style = qobject_cast<const QorvaStyle*>(QApplication::style()))
        scaleWidget(widget, style->scaleFactor(), recursive);
}

void scaleWidgetFont(QObject* holder)
{
    if (!holder)
        return;
    const double factor = scale();
    int base = 12;
    const QVariant stored = holder->property("FontSizeScaled");
    if (stored.isValid())
        base = stored.toInt();
    else
        holder->setProperty("FontSizeScaled", 12);
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, static_cast<int>(base * factor)));
    QApplication::setFont(font);
}

void setIgnoreScale(QObject* object, bool ignore, bool recursive)
{
    if (!object)
        return;
    object->setProperty("IgnoreScale", ignore ? QVariant(true) : QVariant());
    if (!recursive)
        return;
    const QObjectList children = object->children();
    for (QObject* child : children)
        if (child->isWidgetType() || qobject_cast<QLayout*>(child))
            setIgnoreScale(child, ignore, true);
}

void invalidateLayout(QLayout* layout)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* sub = item->layout())
            invalidateLayout(sub);
        else
            item->invalidate();
    }
    layout->invalidate();
    layout->activate();
}

void relayoutWidget(QWidget* widget)
{
    if (!widget)
        return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (child->isWidgetType())
            relayoutWidget(static_cast<QWidget*>(child));
    widget->updateGeometry();
    if (widget->layout())
        invalidateLayout(widget->layout());
}

} // namespace Qorva::Style
