#pragma once
// The fixed zoom factors of the image window and the slider mapping over them.

namespace Qorva::Zoom {

inline constexpr int stepCount = 24;
extern const double steps[stepCount];

double maxZoom();
double minZoom();
double nextZoomIn(double factor);
double nextZoomOut(double factor);
double zoomToSlider(double factor);
double sliderToZoom(double position);

} // namespace Qorva::Zoom
