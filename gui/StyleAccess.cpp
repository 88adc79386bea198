#include "gui/StyleAccess_p.h"

#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace Qorva::GUI::detail {

// Until the product's style family is part of the library the widgets see the plain look:
// scale 1, no extended palette.
double uiScale() { return 1.0; }
bool productUsesDarkLook() { return true; }
bool isModern() { return false; }
bool isDarkShadow() { return false; }
QColor extendedColor(int, const QColor& fallback) { return fallback; }

void setIgnoreScale(QObject* object, bool ignore, bool recursive)
{
    if (!object)
        return;
    object->setProperty("IgnoreScale", ignore ? QVariant(true) : QVariant());
    if (!recursive)
        return;
    for (QObject* child : object->children())
        if (child->isWidgetType() || qobject_cast<QLayout*>(child))
            setIgnoreScale(child, ignore, true);
}

QCursor loadCursor(const char* name, int hotX, int hotY, QSize size)
{
    QPixmap pixmap(QStringLiteral(":/cursors/") + QLatin1String(name));
    if (pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    if (size.width() > 0 && size.height() > 0)
        pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QCursor(pixmap, hotX, hotY);
}

int paramSpinBoxWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 24));
}

} // namespace Qorva::GUI::detail
