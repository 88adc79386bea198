#include "view/ZoomText.h"

#include "app/Zoom.h"
#include "view/ViewGeometry.h"

namespace Qorva::DataView {

int zoomSliderPosition(double zoom)
{
    return int(zoomSliderRange * Zoom::zoomToSlider(zoom));
}

QString zoomPercentText(double zoom)
{
    const double percent = GPU::roundAway(zoom * 1000) / 10;
    return QStringLiteral("%1%").arg(QString::number(percent, 'g', QLocale::FloatingPointShortest));
}

std::optional<double> percentFromText(const QString& text, const QLocale& locale)
{
    const int cut = text.indexOf(QLatin1Char('%'));
    bool ok = false;
    const double v = locale.toDouble((cut >= 0 ? text.left(cut) : text).trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return GPU::roundAway(v * 10) / 10;
}

} // namespace Qorva::DataView
