#pragma once
// A shown 400 × 300 image window over a solid image, for the view-tool tests.
#include "ViewportTestSupport.h"
#include "view/ImageWindow.h"

namespace ViewportTest {

class ToolWindow : public DisplayFixture
{
public:
    void openWith(QSize image)
    {
        Qorva::CMM::registerColorEngine();
        window = std::make_unique<Qorva::DataView::ImageWindow>();
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pyramid = solidRGB(image, 1, 2, 3);
        window->GetMasterViewport()->Connect(pyramid.get());
        window->Reset();
    }
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        window.reset();
        pyramid.reset();
        DisplayFixture::TearDown();
    }

    std::unique_ptr<DataPyramid> pyramid;
    std::unique_ptr<Qorva::DataView::ImageWindow> window;
};

} // namespace ViewportTest
