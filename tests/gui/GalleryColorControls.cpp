// Gallery pages of the colour controls, the histogram picture, the split panel and the colour
// dialog.
#include "WidgetGallery.h"

#include "app/AppSettings.h"
#include "gui/ColorButton.h"
#include "gui/ColorDialog.h"
#include "gui/ColorPalette.h"
#include "gui/ColorSpaceSliders.h"
#include "gui/ColorWidget.h"
#include "gui/GrayMixer.h"
#include "gui/HistogramPicture.h"
#include "gui/HueSaturationWidget.h"
#include "gui/SplitPanel.h"
#include "gui/StyleIcons.h"
#include "storage/core/ElementTraits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

using namespace Qorva::GUI;
using Qorva::DataStorage::ColorExchange;

namespace Gallery {

namespace {

// The dialogs and colour set of the pages read and write a settings file of their own.
void useGallerySettings()
{
    static QTemporaryDir dir;
    static QSettings qsettings(dir.filePath("gallery.ini"), QSettings::IniFormat);
    static Qorva::TSettings<QSettings> store(&qsettings);
    Qorva::setApplicationSettings(&store);
}

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        w->setParent(line);
        layout->addWidget(w);
    }
    layout->addStretch();
    return line;
}

ColorWidget* swatch(const QColor& colour, SwatchFrame frame = defaultSwatchFrame(), bool enabled = true)
{
    auto* w = new ColorWidget;
    w->setFixedSize(40, 40);
    w->setFrameStyle(frame);
    if (colour.isValid())
        w->setColor(ColorExchange(colour));
    w->setEnabled(enabled);
    return w;
}

QWidget* swatches()
{
    auto* panel = new Panel;
    SwatchFrame bevel = defaultSwatchFrame();
    bevel.bevel = true;
    bevel.width = 2;
    SwatchFrame rounded = defaultSwatchFrame();
    rounded.radius = 6;
    rounded.width = 2;
    SwatchFrame roundedBevel = rounded;
    roundedBevel.bevel = true;
    panel->add("ColorWidget: full, empty, disabled", new QWidget);
    panel->layout()->addWidget(row(panel, { swatch(QColor(200, 100, 50)), swatch(QColor()),
                                            swatch(QColor(200, 100, 50), defaultSwatchFrame(), false) }));
    panel->add("ColorWidget: bevel, rounded, rounded bevel", new QWidget);
    panel->layout()->addWidget(row(panel, { swatch(QColor(40, 120, 220), bevel), swatch(QColor(40, 120, 220), rounded),
                                            swatch(QColor(40, 120, 220), roundedBevel) }));
    auto* plain = new colorButton;
    plain->setPlainFrame(true);
    plain->setColor(QColor(230, 60, 60));
    plain->setFixedSize(40, 24);
    auto* animated = new colorButton;
    animated->setPlainFrame(true);
    animated->setColor(QColor(60, 160, 60));
    animated->setFixedSize(40, 24);
    animated->setAnimated(true);
    panel->add("colorButton, drawn by itself (plain, marching ants)", new QWidget);
    panel->layout()->addWidget(row(panel, { plain, animated }));
    return panel;
}

QWidget* paletteAndRecent()
{
    auto* panel = new Panel;
    auto* palette = panel->add("ColorPalette", new ColorPalette);
    palette->setMinimumSize(185, 53);
    auto* disabled = panel->add("ColorPalette, disabled", new ColorPalette);
    disabled->setMinimumSize(185, 53);
    disabled->setEnabled(false);
    auto* recent = panel->add("RecentColors (14)", new RecentColors(nullptr, 14));
    for (int i = 0; i < 9; ++i) {
        QColor c;
        c.setHsv(i * 40, 200, 230);
        recent->PushColor(ColorExchange(c));
    }
    return panel;
}

QWidget* wheels()
{
    auto* panel = new Panel;
    auto* hue = panel->add("HueSaturationWidget", new HueSaturationWidget);
    hue->setFixedSize(120, 120);
    hue->setHueSaturation({ 0.6f, 0.7f });
    auto* mixer = panel->add("GrayMixer", new GrayMixer);
    mixer->setFixedSize(140, 122);
    mixer->setValues({ 2.0f, 0.5f, -1.0f, 1.0f, 3.0f, -2.0f });
    return panel;
}

QWidget* spaceSliders()
{
    auto* panel = new Panel;
    const ColorExchange orange(QColor(240, 140, 30));
    for (auto [caption, space] : { std::pair { "ColorSpaceSliders: RGB", 2 }, std::pair { "ColorSpaceSliders: CMYK", 3 },
                                   std::pair { "ColorSpaceSliders: Lab", 4 } }) {
        auto* sliders = panel->add(caption, new ColorSpaceSliders);
        sliders->setColorSpace(space);
        sliders->setColor(orange);
    }
    return panel;
}

QLabel* histogramLabel(int channel)
{
    using Bins = Qorva::DataStorage::HistogramData::Bins;
    std::vector<Bins> histograms;
    for (auto [id, centre, spread] : { std::tuple { 2, 170.0, 30.0 }, std::tuple { 3, 120.0, 40.0 }, std::tuple { 4, 70.0, 25.0 } }) {
        Bins b;
        b.channel = id;
        b.counts.resize(256);
        for (int i = 0; i < 256; ++i)
            b.counts[std::size_t(i)] = int(1000 * std::exp(-(i - centre) * (i - centre) / (2 * spread * spread)));
        histograms.push_back(b);
    }
    QImage image(256, 128, QImage::Format_ARGB32);
    drawHistogram(image, histograms, channel, true, Qt::white, QColor(60, 60, 60));
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image));
    return label;
}

QWidget* histograms()
{
    auto* panel = new Panel(290);
    panel->add("drawHistogram: all channels", histogramLabel(HistogramAllChannels));
    panel->add("drawHistogram: green", histogramLabel(3));
    return panel;
}

QWidget* splitPanel()
{
    auto* panel = new Panel;
    auto* toolBar = panel->add("SplitPanel buttons", new QWidget);
    auto* line = new QHBoxLayout(toolBar);
    line->setContentsMargins(0, 0, 0, 0);
    auto* split = new SplitPanel(toolBar);
    split->setup(toolBar, nullptr, QString());
    line->addStretch();
    auto* menus = panel->add("The menus' buttons", new QWidget);
    auto* icons = new QHBoxLayout(menus);
    icons->setContentsMargins(0, 0, 0, 0);
    for (const char* name : { "split_tabs", "split_vert1", "split_vert2", "split_hor1", "split_hor2", "split_back_white",
                              "split_back_gray", "split_back_black", "split_back_custom" }) {
        auto* button = new QToolButton(menus);
        button->setAutoRaise(true);
        Qorva::Style::setIcon(button, qPrintable(QStringLiteral("splitmodes/") + name), Qorva::Style::Shape::None);
        icons->addWidget(button);
    }
    icons->addStretch();
    return panel;
}

QWidget* colorDialog()
{
    auto* panel = new Panel(640);
    auto* dialog = new ColorDialog;
    dialog->setWindowFlags(Qt::Widget);
    dialog->setCurrentColor(ColorExchange(QColor(40, 160, 200)));
    dialog->addToCustomButton()->click();
    panel->add("ColorDialog", dialog);
    return panel;
}

} // namespace

void addColorControlPages(std::vector<Page>& pages)
{
    useGallerySettings();
    pages.push_back({ "swatches", swatches });
    pages.push_back({ "palette_recent", paletteAndRecent });
    pages.push_back({ "hue_gray", wheels });
    pages.push_back({ "colour_space_sliders", spaceSliders });
    pages.push_back({ "histogram", histograms });
    pages.push_back({ "split_panel", splitPanel });
    pages.push_back({ "colour_dialog", colorDialog });
}

} // namespace Gallery
