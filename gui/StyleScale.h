#pragma once
// The UI scale: how the factor is chosen and capped, and how widgets, layouts and the
// application font are rescaled from their designed (unscaled) values.
#include <QSize>

class QLayout;
class QObject;
class QStyle;
class QWidget;

namespace Qorva::Style {

// The scale of the installed style when it is a QorvaStyle, else 1.0.
double scale();

// The largest factor offered for a virtual desktop of that size, and for the primary screen's
// (1.0 without a screen).
double maxScale(const QSize& desktop);
double maxScale();
// The factor for a logical DPI, at most `maximum`; rounded as maxScale rounds.
double autoScaleFor(double logicalDpi, double maximum);
// The factor from the primary screen's DPI, computed once per process and lowered by every
// smaller maximum seen later (1.0 without a screen).
double autoScale();
// Forgets the cached automatic factor (tests).
void resetAutoScaleCache();
// Rounds a factor to quarters up to 2 and to halves above.
double roundScale(double m);

// Applies the factor and installs the style: the work of QorvaStyle::setScale, which the
// legacy proxy style shares without a scale field of its own.
void installStyle(QStyle* style, double factor);

void scaleWidget(QWidget* widget, double factor, bool recursive);
void scaleLayout(QLayout* layout, double factor);
void scaleWidgetByStyle(QWidget* widget, bool recursive);
void scaleWidgetFont(QObject* holder);
void setIgnoreScale(QObject* object, bool ignore, bool recursive);
void relayoutWidget(QWidget* widget);
void invalidateLayout(QLayout* layout);

} // namespace Qorva::Style
