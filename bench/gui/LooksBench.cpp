// The drawing of the Shadow looks: the glow of a hovered text-only tool button at scales 1 and
// 1.5 (the one per-pixel search of the looks), and a thousand paints of a push-button panel, a
// spin box with its inner shadow and a slider into a button-sized image. Prints the best of five
// runs in milliseconds.
#include "bench/storage/BenchTiming.h"
#include "gui/QorvaStyle.h"
#include "gui/StyleFactory.h"
#include "gui/styles/TextGlow.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

#include <cstdio>

namespace {

QImage textImage(int w, int h, int pointSize)
{
    QImage text(w, h, QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    QPainter p(&text);
    QFont font;
    font.setPointSize(pointSize);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(text.rect(), Qt::AlignCenter, QStringLiteral("Denoise"));
    return text;
}

void glow(int w, int h, int g, int pointSize)
{
    const QImage text = textImage(w, h, pointSize);
    QImage out;
    const double seconds = BenchTiming::bestSeconds([] {}, [&] { out = Qorva::Style::textGlow(text, g, 0xffffff, QImage::Format_ARGB32); });
    std::printf("glow %dx%d g=%d: %.3f ms\n", w, h, g, seconds * 1e3);
}

template <class Draw>
void paints(const char* what, Draw draw)
{
    QImage image(120, 30, QImage::Format_ARGB32);
    const double seconds = BenchTiming::bestSeconds([&] { image.fill(Qt::transparent); }, [&] {
        QPainter p(&image);
        for (int i = 0; i < 1000; ++i)
            draw(&p);
    });
    std::printf("%s x1000: %.3f ms\n", what, seconds * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStyle* style = Qorva::Style::createStyle(QStringLiteral("ModernDarkShadow"));
    QApplication::setStyle(style);
    glow(120, 30, 5, 9);
    glow(180, 45, 8, 13);

    QStyleOptionButton button;
    button.rect = QRect(0, 0, 120, 30);
    button.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    paints("push-button panel", [&](QPainter* p) { style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, p); });
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 22);
    spin.state = QStyle::State_Enabled;
    paints("spin box", [&](QPainter* p) { style->drawComplexControl(QStyle::CC_SpinBox, &spin, p); });
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 120, 15);
    slider.state = QStyle::State_Enabled;
    slider.maximum = 100;
    slider.sliderPosition = 40;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    paints("slider", [&](QPainter* p) { style->drawComplexControl(QStyle::CC_Slider, &slider, p); });
    return 0;
}
