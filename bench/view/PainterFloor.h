#pragma once
// The floor the view benchmarks measure the display against: QPainter::drawImage of the view's area
// into an RGB32 image of the view's size.
#include <QImage>
#include <QPainter>

#include <chrono>
#include <vector>

namespace ViewBench {

inline double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The time of each of frames draws of source at scale (smoothed when scaled), shifted by step view
// pixels a frame.
inline std::vector<double> painterFloorTimes(const QImage& source, double scale, int frames, int step, QSize view)
{
    QImage target(view, QImage::Format_RGB32);
    std::vector<double> t;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        QPainter painter(&target);
        if (scale != 1.0) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(scale, scale);
        }
        painter.drawImage(QPointF(-double(i * step) / scale, 0), source);
        painter.end();
        t.push_back(msSince(t0));
    }
    return t;
}

} // namespace ViewBench
