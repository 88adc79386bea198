#pragma once
// Reading what the main window's image views show: one frame of the view's GPU widget, and how
// many sampled points of an image area show the pixels of a plane.
#include "workspace/PluginUI.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "view/D3D.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>

#include <memory>

#include <cmath>
#include <cstdlib>

namespace WindowTest {

using Qorva::DataStorage::PixelPlane;

// One frame drawn by the view; the back buffer as the screen gets it.
inline QImage frame(PluginUI& w)
{
    Qorva::GPU::GPUWidget* gpu = w.mainView->GetGPUWidget();
    gpu->RenderGPU();
    return gpu->Context()->device->BackBuffer().copy();
}

inline QColor planeAt(const PixelPlane& plane, int x, int y)
{
    const unsigned rgb = (1u << Qorva::DataStorage::ChannelRed) | (1u << Qorva::DataStorage::ChannelGreen)
        | (1u << Qorva::DataStorage::ChannelBlue);
    std::uint8_t v[3] = {};
    plane.getData({x, y, x + 1, y + 1}, v, 3, Qorva::DataStorage::PixelFormat(rgb, Qorva::DataStorage::ElementU8));
    return QColor(v[0], v[1], v[2]);
}

struct Match
{
    int same = 0;   // points that show the plane's colour (within 1)
    int differ = 0; // points that show another colour
};

// Compares the colours that viewport index shows for points of area (image coordinates, every
// step pixels, only points on screen) with the plane's colours there. The view must be at zoom 1.
inline Match compareShown(PluginUI& w, int index, const PixelPlane& plane, const Qorva::IRect& area, int step)
{
    const QImage f = frame(w);
    Match m;
    Qorva::GPU::FastViewport* v = w.mainView->GetViewport(index);
    if (!v || v->IsHidden())
        return m;
    const Qorva::IRect r = v->GetViewportRect();
    // Split views write their captions over the bottom of each view.
    const int captionBand = w.mainView->GetSplitMode() >= 2 ? 40 : 0;
    for (int y = area.y1; y < area.y2; y += step)
        for (int x = area.x1; x < area.x2; x += step) {
            const Qorva::DPoint p = v->ImageToViewport(Qorva::DPoint{x + 0.5, y + 0.5});
            const int vx = int(std::floor(p.x)), vy = int(std::floor(p.y));
            if (vx < 2 || vy < 2 || vx >= r.width() - 2 || vy >= r.height() - 2 - captionBand)
                continue;
            const QColor got = f.pixelColor(r.x1 + vx, r.y1 + vy);
            const QColor want = planeAt(plane, x, y);
            const bool same = std::abs(got.red() - want.red()) <= 1 && std::abs(got.green() - want.green()) <= 1
                && std::abs(got.blue() - want.blue()) <= 1;
            ++(same ? m.same : m.differ);
        }
    return m;
}

// Lets a started preview finish and its result be installed.
inline void settlePreview(PluginUI& w)
{
    QCoreApplication::processEvents();
    for (int i = 0; i < 100 && (w.previewThread->isRunning() || w.previewThread->pending); ++i) {
        w.previewThread->wait();
        QCoreApplication::processEvents();
    }
}

// A double click as the widget receives it, without the press and release that would leave the
// test's mouse button held for later tests.
inline void doubleClick(QWidget* w)
{
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Closes the window so that the next one starts as at a first start: the window keeps its split
// mode and its geometry for the next start.
inline void closeWindow(std::unique_ptr<PluginUI>& w)
{
    if (w) {
        w->resultSaved = true;
        w->mainView->SetSplitMode(1, 0);
    }
    w.reset();
    QSettings().remove(QStringLiteral("geometry"));
}

} // namespace WindowTest
