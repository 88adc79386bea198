// The viewport gallery: an image over the transparency checkerboard, a smaller image in its frame,
// the crawling selection outline, the crop and print overlays with their clips, and the caption,
// each written as a PNG into the build folder (tests/view/gallery).
#include "ViewportTestSupport.h"
#include "view/ClipperItem.h"

#include <QDir>
#include <cmath>

using namespace ViewportTest;
using Qorva::GPU::ClipperItem;
using Qorva::GPU::Decoration;

namespace {

class ViewportGallery : public ViewportFixture
{
protected:
    void SetUp() override
    {
        ViewportFixture::SetUp();
        dir = QStringLiteral(QORVA_TEST_OUTPUT_DIR "/../gallery");
        QDir().mkpath(dir);
    }

    void save(const QImage& shot, const char* name)
    {
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"))) << name;
    }

    // A colour wheel whose alpha falls off towards the rim.
    DataPyramid* wheel(int side)
    {
        return keep(pyramidOf(0x201c, {side, side}, [side](int x, int y) {
            const double c = (side - 1) / 2.0, dx = x - c, dy = y - c, r = std::hypot(dx, dy) / c;
            const QColor q = QColor::fromHsvF(std::fmod(std::atan2(dy, dx) / (2 * M_PI) + 1.0, 1.0), 0.85, 0.95);
            const int a = std::clamp(int((1.25 - r) * 255), 0, 255);
            return std::vector<std::uint8_t>{std::uint8_t(q.red()), std::uint8_t(q.green()), std::uint8_t(q.blue()),
                                             std::uint8_t(a)};
        }));
    }

    DataPyramid* photo(int w, int h)
    {
        return keep(pyramidOf(0x1c, {w, h}, [w, h](int x, int y) {
            return std::vector<std::uint8_t>{std::uint8_t(40 + 180 * x / w), std::uint8_t(60 + 150 * y / h),
                                             std::uint8_t(120 + 100 * ((x / 16 + y / 16) % 2))};
        }));
    }

    QString dir;
};

TEST_F(ViewportGallery, WritesEveryLook)
{
    {
        FastViewport& v = openViewport(240, 240);
        v.Connect(wheel(240));
        v.ResetView();
        save(frame(), "viewport_image_over_checkerboard");
        TearDown();
        SetUp();
    }
    {
        FastViewport& v = openViewport(240, 180);
        v.Connect(photo(120, 80));
        v.ResetView();
        const QImage shot = frame();
        EXPECT_EQ(shot.pixel(v.ImageArea().x1 - 1, v.ImageArea().y1 - 1) & 0xFFFFFF, 0u);
        save(shot, "viewport_smaller_image_with_frame");
        TearDown();
        SetUp();
    }
    {
        FastViewport& v = openViewport(240, 180);
        v.Connect(photo(240, 180));
        v.Connect(keep(pyramidOf(0x2, {240, 180}, [](int x, int y) {
                      const bool ellipse = std::pow((x - 90) / 70.0, 2) + std::pow((y - 90) / 55.0, 2) < 1;
                      const bool box = x >= 160 && x < 220 && y >= 40 && y < 140;
                      return std::vector<std::uint8_t>{std::uint8_t(ellipse || box ? 255 : 0)};
                  })),
                  {0, 0}, 8);
        v.ResetView();
        save(frame(), "viewport_selection_ants");
        TearDown();
        SetUp();
    }
    {
        // Crop: the overlay darkens everything outside the crop rectangle.
        FastViewport& v = openViewport(240, 180);
        v.Connect(photo(240, 180));
        v.ResetView();
        ClipperItem clip;
        clip.Begin(false);
        clip.AddArea(50, 40, 189, 139);
        clip.End();
        Decoration* shade = decoration();
        shade->Reset(2, 0.6f, true, 0);
        shade->AddArea(0, 0, 239, 179, true, true, 0);
        shade->SetColor(Qt::black);
        shade->AddArea(50, 40, 189, 139, false, true, 0);
        shade->UpdateBounds();
        shade->SetClipItem(&clip);
        Decoration* frameLine = decoration();
        frameLine->Reset(2, 1.0f, true, 1);
        frameLine->SetColor(Qt::white);
        frameLine->AddArea(50, 40, 189, 139, false, true, 0);
        frameLine->UpdateBounds();
        v.Connect(shade);
        v.Connect(frameLine);
        const QImage shot = frame();
        EXPECT_LT(qRed(shot.pixel(10, 10)), qRed(shot.pixel(120, 90)) / 2 + 10) << "outside the crop is shaded";
        save(shot, "viewport_crop_clip");
        v.Disconnect(shade);
        shade->SetClipItem(nullptr);
        TearDown();
        SetUp();
    }
    {
        // Print: the marks are drawn only inside the printed image.
        FastViewport& v = openViewport(240, 180);
        v.SetBackgroundColor(QColor(220, 220, 220));
        ClipperItem clip;
        clip.Begin(true);
        clip.AddArea(40, 30, 199, 149);
        clip.End();
        Decoration* marks = decoration();
        marks->Reset(2, 1.0f, true, 0);
        marks->SetColor(QColor(30, 90, 200));
        for (int i = -180; i < 240; i += 12) {
            marks->AddLine(i, 0, i + 180, 180, true, 0);
        }
        marks->UpdateBounds();
        marks->SetClipItem(&clip);
        v.Connect(marks);
        const QImage shot = frame();
        save(shot, "viewport_print_clip");
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(shot.pixel(x, 10) & 0xFFFFFF, 0xDCDCDCu) << "a mark outside the printed image at " << x;
        v.Disconnect(marks);
        marks->SetClipItem(nullptr);
        TearDown();
        SetUp();
    }
    {
        FastViewport& v = openViewport(320, 120);
        v.Connect(photo(320, 120));
        v.ResetView();
        v.SetCaption(QStringLiteral("Before"));
        save(frame(), "viewport_caption");
    }
}

} // namespace
