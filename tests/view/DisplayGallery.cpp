// The display gallery: every primitive and image display mode drawn into the back buffer and written
// as PNG files into the build folder (tests/view/gallery).
#include "DisplayTestSupport.h"

#include <QDir>
#include <cmath>
#include <functional>

using namespace DisplayTest;

namespace {

class Gallery : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        dir = QStringLiteral(QORVA_TEST_OUTPUT_DIR "/../gallery");
        QDir().mkpath(dir);
        open(160, 120);
    }

    void shoot(const QString& name, const std::function<void()>& draw)
    {
        ASSERT_TRUE(beginFrame(0xFF303848u));
        // A bright band across the bottom shows the inverting and blended looks over light ground.
        const float band[8] = {0, 80, 160, 80, 160, 120, 0, 120};
        widget->FillQuad(band, QColor(230, 225, 210));
        draw();
        const QImage shot = device()->BackBuffer().copy();
        endFrame();
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }

    std::unique_ptr<cTexture> checker()
    {
        return paintedTexture(16, 16, FormatX8R8G8B8, 0, 0, [](int x, int y) {
            return ((x / 8 + y / 8) % 2) ? 0xFFFFFFFFu : 0xFFCCCCCCu;
        });
    }

    // A 64 x 64 image: a colour wheel whose alpha falls off towards the edge.
    std::unique_ptr<cTexture> image()
    {
        return paintedTexture(64, 64, FormatA8R8G8B8, 1, 1, [](int x, int y) {
            const double dx = x - 31.5, dy = y - 31.5, r = std::hypot(dx, dy) / 32.0;
            const QColor c = QColor::fromHsvF(std::fmod(std::atan2(dy, dx) / (2 * M_PI) + 1.0, 1.0), 0.9, 0.95);
            const int a = std::clamp(int((1.2 - r) * 255), 0, 255);
            return std::uint32_t(a) << 24 | (c.rgb() & 0xFFFFFFu);
        });
    }

    QString dir;
};

TEST_F(Gallery, WritesEveryPrimitiveAndMode)
{
    shoot(QStringLiteral("fill_quad_and_fan"), [&] {
        const float quad[8] = {10, 10, 70, 20, 60, 70, 15, 60};
        widget->FillQuad(quad, QColor(220, 60, 40));
        const float over[8] = {40, 30, 120, 30, 120, 100, 40, 100};
        widget->FillQuad(over, QColor(40, 120, 230, 140));
        std::vector<float> ring;
        for (int i = 0; i <= 48; ++i)
            ring.insert(ring.end(), {float(125 + 28 * std::cos(i * M_PI / 24)), float(40 + 28 * std::sin(i * M_PI / 24))});
        const float centre[2] = {125, 40};
        widget->FillFan(centre, ring.data(), int(ring.size() / 2), QColor(90, 200, 90));
    });
    shoot(QStringLiteral("dots_and_inverting_dots"), [&] {
        std::vector<float> pts;
        for (int i = 0; i < 400; ++i)
            pts.insert(pts.end(), {float(8 + (i * 7) % 144), float(8 + (i * 13) % 104)});
        widget->DrawDots(pts.data(), 200, QColor(255, 230, 0));
        widget->DrawInvertingDots(pts.data() + 400, 200);
    });
    shoot(QStringLiteral("lines_solid_stippled_inverting"), [&] {
        std::vector<float> star;
        for (int i = 0; i <= 10; ++i) {
            const double r = i % 2 ? 18 : 40, a = i * M_PI / 5 - M_PI / 2;
            star.insert(star.end(), {float(50 + r * std::cos(a)), float(55 + r * std::sin(a))});
        }
        widget->DrawLines(star.data(), 11, true, QColor(255, 255, 255), 0x1FFFF, 1.0f);
        const float stippled[8] = {100, 10, 150, 60, 100, 60, 150, 10};
        widget->DrawLines(stippled, 4, false, QColor(255, 80, 80), 0x30F0F, 1.0f);
        const float across[4] = {5, 100, 155, 70};
        widget->DrawInvertingLines(across, 2, true, 0x20F0F);
        const float solidInverting[4] = {5, 110, 155, 90};
        widget->DrawInvertingLines(solidInverting, 2, true, 0x1FFFF);
    });
    ASSERT_TRUE(beginFrame());
    auto pattern = checker();
    auto picture = image();
    endFrame(false);
    shoot(QStringLiteral("textured_lines"), [&] {
        widget->SetAnimationTime(2500);
        std::vector<float> box = {20, 20, 140, 20, 140, 100, 20, 100, 20, 20};
        widget->DrawTexturedLines(box.data(), 5, true, pattern.get(), QColor(255, 255, 255));
        std::vector<float> inner = {40, 40, 120, 40, 120, 80, 40, 80, 40, 40};
        widget->DrawTexturedLines(inner.data(), 5, true, pattern.get(), QColor(255, 120, 0));
    });
    const char* names[10] = {"over_pattern",  "pattern_in_alpha", "plain_image",   "alpha_as_grey", "alpha_levels",
                             "overlay_outside", "overlay_inside", "plain_image_7", "overlay_inside_8", "inverting"};
    for (int mode = 0; mode <= 9; ++mode) {
        shoot(QStringLiteral("mode_%1_%2").arg(mode).arg(QLatin1String(names[mode])), [&] {
            // Two cells: one at 100 %, one enlarged 1.5 times across the light band.
            const GPUWidget::Cell cells[2] = {
                {{8, 8, 72, 8, 72, 72, 8, 72}, {0, 0}, 64, 64, picture.get()},
                {{70, 20, 166, 20, 166, 116, 70, 116}, {0, 0}, 64, 64, picture.get()},
            };
            if (widget->BeginImageMode(mode, pattern.get(), 0.8, picture->format, QColor(255, 40, 40, 150))) {
                for (const auto& c : cells)
                    widget->DrawImageCell(mode, c);
                widget->EndImageMode(mode);
            }
        });
    }
    shoot(QStringLiteral("clip_mask_inside"), [&] {
        widget->BeginClipMask(true, 1.0f);
        const float mask[8] = {30, 20, 130, 20, 130, 100, 30, 100};
        widget->FillQuad(mask, QColor(255, 255, 255));
        widget->EndClipMask();
        const GPUWidget::Cell cell{{0, 0, 160, 0, 160, 120, 0, 120}, {0, 0}, 64, 64, picture.get()};
        widget->BeginImageMode(0, pattern.get(), 1.0, picture->format, QColor());
        widget->DrawImageCell(0, cell);
        widget->EndImageMode(0);
        widget->DisableClip();
    });
}

} // namespace
