#pragma once
// The zoom as the navigator's controls show it: a slider position out of 160000 and a percent text,
// and the zoom typed into the box.
#include <QLocale>
#include <QString>
#include <optional>

namespace Qorva::DataView {

inline constexpr int zoomSliderRange = 160000;

// 160000 × the slider share of the zoom, truncated.
int zoomSliderPosition(double zoom);
// "100%", "33%", "12.5%": the zoom in percent with one decimal at most.
QString zoomPercentText(double zoom);
// The percent typed into the box ("250" or "250%"), kept to one decimal; nothing for a text that is no number.
std::optional<double> percentFromText(const QString& text, const QLocale& locale);

} // namespace Qorva::DataView
