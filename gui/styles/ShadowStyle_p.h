#pragma once
// Small helpers shared by the drawing files of the Modern and Shadow looks.
#include "gui/QorvaStyle.h"
#include "gui/StylePalette.h"

#include <QApplication>
#include <QPainter>
#include <QRect>
#include <QStyleOption>
#include <QWidget>

namespace Qorva::Style::Draw {

// A colour of the style's own extended palette by role name.
inline QColor own(const BaseStyle* style, const char* role, const QColor& fallback = QColor())
{
    return extendedPaletteColor(style->extendedPalette(), extendedRoleByName(QLatin1String(role)), fallback);
}

// The same role through the application's installed style.
inline QColor app(const char* role, const QColor& fallback = QColor())
{
    return extendedColor(role, fallback);
}

// Antialiasing on for the life of the object; the previous hint comes back at the end.
class Antialiased
{
public:
    explicit Antialiased(QPainter* p) : painter(p), previous(p->testRenderHint(QPainter::Antialiasing))
    {
        painter->setRenderHint(QPainter::Antialiasing, true);
    }
    ~Antialiased() { painter->setRenderHint(QPainter::Antialiasing, previous); }
    Antialiased(const Antialiased&) = delete;
    Antialiased& operator=(const Antialiased&) = delete;

private:
    QPainter* painter;
    bool previous;
};

inline QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

inline QString shapeOf(const QWidget* widget)
{
    return widget ? widget->property("qorvaShape").toString() : QString();
}

inline bool flag(const QWidget* widget, const char* name)
{
    return widget && widget->property(name).toBool();
}

inline bool isOwnToolShape(const QString& shape)
{
    return shape == QLatin1String("None") || shape == QLatin1String("ToolType") || shape == QLatin1String("ToolButton")
           || shape == QLatin1String("AboutButton");
}

inline QString installedStyleName()
{
    return QApplication::style() ? QApplication::style()->objectName() : QString();
}

inline QPen solidPen(const QColor& colour, double width, Qt::PenJoinStyle join = Qt::BevelJoin)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, join);
}

} // namespace Qorva::Style::Draw
