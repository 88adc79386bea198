#include "view/EyeDropperTool.h"

#include "storage/core/FillBlock.h"
#include "storage/image/DataPyramid.h"
#include "storage/image/PixelPlane.h"
#include "storage/image/QImageConversion.h"
#include "view/ColorSampling.h"
#include "view/FastViewport.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"
#include "view/ViewResources.h"

#include <QGuiApplication>
#include <cmath>
#include <cstring>

namespace Qorva::DataView {

using DataStorage::ColorExchange;
using DataStorage::PixelFormat;
using GPU::FastViewport;

EyeDropperTool::EyeDropperTool()
{
    registerViewResources();
    cursors[0] = DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15);
    cursors[1] = DataStorage::loadCursor("EyeDropAdd_32x32.png", 2, 15);
    cursors[2] = DataStorage::loadCursor("EyeDropSub_32x32.png", 2, 15);
    ColorExchange::metaTypeId();
    qRegisterMetaType<Qorva::IPoint>("Qorva::IPoint");
}

EyeDropperTool::~EyeDropperTool() = default;

void EyeDropperTool::SetSource(const DataStorage::PixelPlane* plane)
{
    clearSources();
    sourcePlane = plane && plane->width > 0 && plane->height > 0 ? plane : nullptr;
}

void EyeDropperTool::SetSource(DataStorage::DataPyramid* pyramid)
{
    clearSources();
    sourcePyramid = pyramid;
}

void EyeDropperTool::SetSource(DataStorage::DataPyramidLevel* level)
{
    clearSources();
    sourceLevel = level;
}

void EyeDropperTool::SetSource(const std::vector<DataStorage::PixelPlane>* list)
{
    clearSources();
    sourceList = list;
}

void EyeDropperTool::clearSources()
{
    sourcePlane = nullptr;
    sourcePyramid = nullptr;
    sourceLevel = nullptr;
    sourceList = nullptr;
}

bool EyeDropperTool::readArea(const IRect& area, ColorExchange& c)
{
    IRect r = area;
    PixelFormat sourceFormat;
    CMM::cProfile::ptr_t profile;
    // A list is read through its first plane; an empty list has no pixels.
    const DataStorage::PixelPlane* plane = sourcePlane;
    if (!plane && !sourcePyramid && !sourceLevel && sourceList) {
        if (sourceList->empty())
            return false;
        plane = &sourceList->front();
    }
    if (plane) {
        sourceFormat = plane->pixelFormat(DataStorage::LevelChannelsMask);
        profile = CMM::cProfile::ptr_t(plane->profile.get());
    } else if (sourcePyramid) {
        if (sourcePyramid->levels.empty())
            return false;
        sourceFormat = sourcePyramid->pixelFormat(DataStorage::LevelChannelsMask);
        profile = CMM::cProfile::ptr_t(sourcePyramid->profile.get());
    } else if (sourceLevel) {
        const int level = std::max(0, sourceLevel->index);
        if (level > 0) {
            const int f = 1 << std::min(level, 30);
            r = {r.x1 / f, r.y1 / f, (r.x2 + f - 1) / f, (r.y2 + f - 1) / f};
        }
        sourceFormat = sourceLevel->pixelFormat(DataStorage::LevelChannelsMask);
        profile = CMM::cProfile::ptr_t(sourceLevel->profile().get());
    } else {
        return false;
    }
    c = ColorExchange(sourceFormat, profile, nullptr);
    PixelFormat format;
    c.pixelFormat(format);
    const int channels = format.count;
    if (channels <= 0 || r.isEmpty())
        return false;
    const std::size_t count = std::size_t(r.width()) * std::size_t(r.height());
    const unsigned rowBytes = unsigned(r.width() * format.bytesPerPixel);
    auto* pixels = static_cast<float*>(
        DataStorage::threadScratchBuffer(count * std::size_t(format.bytesPerPixel), true));
    const DataStorage::RectT<int> rect{r.x1, r.y1, r.x2, r.y2};
    if (plane)
        plane->getData(rect, pixels, rowBytes, format);
    else if (sourcePyramid)
        sourcePyramid->levels[0].getData(rect, pixels, rowBytes, format);
    else
        sourceLevel->getData(rect, pixels, rowBytes, format);
    const bool single = c.model == DataStorage::ColorModelNone;
    const int alphaPos = single ? 0 : channels - 1;
    if (count == 1) {
        std::memcpy(c.components, pixels, std::size_t(std::min(channels, 5)) * sizeof(float));
        return true;
    }
    float out[PixelFormat::MaxEntries] = {};
    const bool colour = averageColour(pixels, count, channels, alphaPos, single, out);
    std::memcpy(c.components, out, std::size_t(std::min(channels, 5)) * sizeof(float));
    if (!colour && !single)
        c.components[alphaPos] = 0;
    return true;
}

std::optional<ColorExchange> EyeDropperTool::Sample(const FastViewport* v, const IPoint& p, int n)
{
    if (!HasSource() || !v)
        return std::nullopt;
    const ISize image = v->GetImageSize();
    if (p.x < 0 || p.y < 0 || p.x >= image.width || p.y >= image.height)
        return std::nullopt;
    emit colorRequested();
    ColorExchange c;
    if (!readArea(sampleArea(p, std::max(1, n), image), c))
        return std::nullopt;
    if (c.model == DataStorage::ColorModelNone)
        return c;
    PixelFormat format;
    c.pixelFormat(format);
    const int alphaPos = std::min(format.count, 5) - 1;
    if (alphaPos < 0 || c.components[alphaPos] < minimumAlpha)
        return std::nullopt;
    c.components[alphaPos] = 1.0f;
    return c;
}

FastViewport* EyeDropperTool::imageViewport() const
{
    FastViewport* v = GetCurrentViewport();
    if (!v)
        return nullptr;
    const ISize s = v->GetImageSize();
    return s.width > 0 && s.height > 0 ? v : nullptr;
}

IPoint EyeDropperTool::imagePoint(const FastViewport* v, const IPoint& p) const
{
    const DPoint q = v->ViewportToImage(DPoint{double(p.x), double(p.y)});
    return {int(q.x), int(q.y)};
}

void EyeDropperTool::reevaluateKind(int modifiers)
{
    const int kind = (modifiers & Qt::ShiftModifier) ? 1 : (modifiers & Qt::AltModifier) ? 2 : defaultPointKind;
    if (!pointMode)
        return;
    pointKind = kind;
    emit pointTypeChanged(kind);
    UpdateCursor(0);
}

void EyeDropperTool::Attach(ImageWindow* w)
{
    AbstractTool::Attach(w);
    UpdateCursor(0);
}

void EyeDropperTool::Detach()
{
    emit disconnected();
    AbstractTool::Detach();
}

void EyeDropperTool::UpdateCursor(int kind)
{
    if (!window)
        return;
    GPU::GPUWidget* gpu = window->GetGPUWidget();
    if (kind == 2) {
        gpu->ApplyCursor();
        return;
    }
    if (kind == 0 && !IsActive())
        return;
    const int k = pointMode ? std::clamp(pointKind, 0, 2) : 0;
    gpu->SetCursor(cursors[k]);
}

void EyeDropperTool::OnEnter(const IPoint& p)
{
    AbstractTool::OnEnter(p);
    reevaluateKind(int(QGuiApplication::queryKeyboardModifiers()));
}

void EyeDropperTool::OnLeave(const IPoint&)
{
    if (trackColor && imageViewport())
        emit currentColor(ColorExchange(DataStorage::ColorModelNone), IPoint{-1, -1}, false);
    UpdateCursor(2);
}

void EyeDropperTool::MousePress(const IPoint& p, int, int, int button, bool* handled, int, const TabletInfo*)
{
    if (button != Qt::LeftButton)
        return;
    FastViewport* v = imageViewport();
    if (!v)
        return;
    pressed = true;
    *handled = true;
    const IPoint q = imagePoint(v, p);
    const ISize image = v->GetImageSize();
    if (q.x < 0 || q.y < 0 || q.x >= image.width || q.y >= image.height)
        return;
    if (const auto c = Sample(v, q, sampleSize))
        emit mousePress(*c, q);
    if (pointMode && HasSource())
        emit pointSelected(q, pointKind);
    if (trackColor) {
        const auto c1 = Sample(v, q, 1);
        emit currentColor(c1 ? *c1 : ColorExchange(DataStorage::ColorModelNone), q, true);
    }
}

void EyeDropperTool::MouseMove(const IPoint& p, int buttons, int, bool* handled, int, const TabletInfo*)
{
    FastViewport* v = imageViewport();
    if (!v)
        return;
    const IPoint q = imagePoint(v, p);
    *handled = true;
    if (trackColor) {
        const auto c1 = Sample(v, q, 1);
        emit currentColor(c1 ? *c1 : ColorExchange(DataStorage::ColorModelNone), q, false);
    }
    if ((buttons & Qt::LeftButton) && pressed)
        if (const auto c = Sample(v, q, sampleSize))
            emit colorSelected(*c, q);
}

void EyeDropperTool::MouseRelease(const IPoint&, int, int modifiers, int button, bool* handled, int,
                                  const TabletInfo*)
{
    if (button != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    if (imageViewport()) {
        *handled = true;
        emit mouseRelease();
    }
    reevaluateKind(modifiers);
}

void EyeDropperTool::onKey(int key, int modifiers, bool* handled)
{
    if (*handled || pressed || (key != Qt::Key_Shift && key != Qt::Key_Alt))
        return;
    reevaluateKind(modifiers);
}

void EyeDropperTool::KeyPress(int key, int modifiers, bool, bool* handled, int)
{
    onKey(key, modifiers, handled);
}

void EyeDropperTool::KeyRelease(int key, int modifiers, bool, bool* handled, int)
{
    onKey(key, modifiers, handled);
}

} // namespace Qorva::DataView
