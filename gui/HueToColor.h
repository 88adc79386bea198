#pragma once
// The fully saturated colour of a hue angle, as the hue sliders of the colour controls show it.
#include <QColor>

namespace Qorva::Document {

// Hue in degrees, 0 and more (above 360 taken modulo 360; 360 itself stays 360): six 60-degree
// sectors with linear ramps through red, yellow, green, cyan, blue and magenta; opaque.
QColor HueToColor(int hue);

} // namespace Qorva::Document
