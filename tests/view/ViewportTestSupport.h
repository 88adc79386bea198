#pragma once
// A shown GPU widget with one fast viewport over all of it, pyramids made in code, and one frame
// driven through the widget's frame operation with its back buffer read afterwards.
#include "DisplayTestSupport.h"
#include "cmm/CmmHooks.h"
#include "cmm/cManagerCMM_Profile.h"
#include "storage/image/DataPyramid.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "view/FastViewport.h"

#include <QApplication>
#include <vector>

namespace ViewportTest {

using namespace DisplayTest;
using namespace Qorva::DataStorage;
using Qorva::DPoint;
using Qorva::DRect;
using Qorva::IRect;

// Fills an 8-bit image (a pyramid or a plane) so that its pixel (x, y) is pixel(x, y) (values in
// ascending channel id order).
template <typename Image, typename Pixel>
void fillWith(Image& image, unsigned mask, QSize size, Pixel pixel)
{
    const PixelFormat f(mask, int(ElementU8));
    std::vector<std::uint8_t> data;
    data.reserve(std::size_t(size.width()) * std::size_t(size.height()) * std::size_t(f.bytesPerPixel));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const std::vector<std::uint8_t> v = pixel(x, y);
            data.insert(data.end(), v.begin(), v.end());
        }
    image.setData({0, 0, size.width(), size.height()}, data.data(), unsigned(size.width() * f.bytesPerPixel), f);
}

// A pyramid of 8-bit channels whose pixel (x, y) is pixel(x, y).
template <typename Pixel>
std::unique_ptr<DataPyramid> pyramidOf(unsigned mask, QSize size, Pixel pixel)
{
    Qorva::CMM::registerColorEngine();
    auto p = std::make_unique<DataPyramid>(mask, int(ElementU8), size, Qorva::CMM::ProfilePtr());
    fillWith(*p, mask, size, pixel);
    return p;
}

inline std::unique_ptr<DataPyramid> solidRGB(QSize size, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return pyramidOf(0x1c, size, [=](int, int) { return std::vector<std::uint8_t>{r, g, b}; });
}

class ViewportFixture : public DisplayFixture
{
public:
    void TearDown() override
    {
        FastViewport::setClock({});
        if (viewport) {
            viewport->DisconnectAll();
            viewport->SetGPUWidget(nullptr);
        }
        viewport.reset();
        decorations.clear();
        pyramids.clear();
        DisplayFixture::TearDown();
    }

    FastViewport& openViewport(int width, int height)
    {
        Qorva::CMM::registerColorEngine();
        open(width, height);
        viewport = std::make_unique<FastViewport>();
        viewport->SetGPUWidget(widget.get());
        viewport->SetViewportRect({0, 0, width, height});
        viewport->show();
        return *viewport;
    }

    // One frame through the widget's own frame operation; returns the back buffer.
    QImage frame()
    {
        widget->RenderGPU();
        return widget->Context()->device->BackBuffer().copy();
    }

    // Pyramids and decorations live until the viewport is gone (they must never outlive their connection).
    DataPyramid* keep(std::unique_ptr<DataPyramid> p)
    {
        pyramids.push_back(std::move(p));
        return pyramids.back().get();
    }
    Qorva::GPU::Decoration* decoration()
    {
        decorations.push_back(std::make_unique<Qorva::GPU::Decoration>());
        return decorations.back().get();
    }

    std::vector<std::unique_ptr<DataPyramid>> pyramids;
    std::vector<std::unique_ptr<Qorva::GPU::Decoration>> decorations;
    std::unique_ptr<FastViewport> viewport;
};

} // namespace ViewportTest
