// Pictures of the settings panel for a person to look at (build/tests/workspace/output/gallery):
// the AI group, the classic group with the noise histogram of a made-up noisy image, in the
// product's look. One pixel check: the histogram shows bars once it has data.
#include "workspace/HistogramView.h"
#include "workspace/HushwrightUI.h"
#include "workspace/ProgramStart.h"

#include "gui/QorvaParam.h"

#include "filter/HushwrightFilter.h"
#include "gui/StyleFactory.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTranslator>
#include <QStyle>
#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Qorva;

std::array<std::array<std::int32_t, 256>, 2> noiseHistograms()
{
    const unsigned rgb = (1u << DataStorage::ChannelRed) | (1u << DataStorage::ChannelGreen)
        | (1u << DataStorage::ChannelBlue);
    DataStorage::PixelPlane p(rgb, DataStorage::ElementU8, QSize(256, 256), {});
    std::mt19937 noise(3);
    std::normal_distribution<double> n(0.0, 9.0);
    std::vector<std::uint8_t> px(256 * 256 * 3);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = std::uint8_t(std::clamp(120.0 + double((i / 3) % 256) / 4 + n(noise), 0.0, 255.0));
    p.setData(p.bounds(), px.data(), 256 * 3, p.pixelFormat(rgb));
    std::int32_t both[512];
    s_denoiseFilter levels;
    HushwrightFilter::autoNoiseLevels(p.bounds(), p, both, levels, nullptr);
    std::array<std::array<std::int32_t, 256>, 2> out{};
    std::copy(both, both + 256, out[0].begin());
    std::copy(both + 256, both + 512, out[1].begin());
    return out;
}

// The product's English catalogue, as the program loads it.
struct EnglishTexts
{
    EnglishTexts()
    {
        initWorkspaceResources();
        loaded = translator.load(QStringLiteral(":/translate/Translations/hushwright_en.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    ~EnglishTexts() { QCoreApplication::removeTranslator(&translator); }
    QTranslator translator;
    bool loaded = false;
};

// Every caption and tool tip of the panel reads as English, none as its key.
TEST(PanelTexts, CaptionsAreEnglishNotKeys)
{
    EnglishTexts english;
    ASSERT_TRUE(english.loaded);
    HushwrightUI panel;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        const QString text = label->text();
        EXPECT_FALSE(text.endsWith(QLatin1String("Label")) || text.contains(QLatin1String("BlurLerp")))
            << text.toStdString();
    }
    for (const QWidget* w : panel.findChildren<QWidget*>()) {
        const QString tip = w->toolTip();
        EXPECT_FALSE(tip.endsWith(QLatin1String("TEXT")) || tip.endsWith(QLatin1String("_HINT")))
            << w->objectName().toStdString() << ": " << tip.toStdString();
    }
    EXPECT_EQ(panel.form().LmAmountLabel->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Strength"));
}

TEST(PanelGallery, WritesPictures)
{
    EnglishTexts english;
    QStyle* style = Style::createStyle(Style::defaultStyleName());
    ASSERT_NE(style, nullptr);
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    const QDir out(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/gallery"));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));

    const auto histograms = noiseHistograms();
    for (const bool ai : {true, false}) {
        HushwrightUI panel;
        panel.setAutoFillBackground(true);
        panel.setAIMode(ai);
        if (!ai) {
            FltOption p;
            p.currMode = 1;
            p.denoise.Halftone = true;
            panel.setParams(p);
            panel.setHistograms(histograms[0], histograms[1]);
        }
        panel.resize(280, panel.sizeHint().height());
        QCoreApplication::processEvents();
        const QImage picture = panel.grab().toImage();
        ASSERT_TRUE(picture.save(out.filePath(ai ? "panel_ai.png" : "panel_classic.png")));

        if (!ai) {
            auto* view = panel.form().HistogramPixmap;
            const QImage h = view->grab().toImage();
            const QColor mixed((view->luminanceColour.red() + view->chromaColour.red()) / 2,
                               (view->luminanceColour.green() + view->chromaColour.green()) / 2,
                               (view->luminanceColour.blue() + view->chromaColour.blue()) / 2);
            int coloured = 0;
            for (int y = 1; y < h.height() - 1; ++y)
                for (int x = 1; x < h.width() - 1; ++x) {
                    const QColor c = h.pixelColor(x, y);
                    coloured += c == view->luminanceColour || c == view->chromaColour || c == mixed;
                }
            EXPECT_GT(coloured, 20) << "the histogram shows its curves";
        }
    }
}

} // namespace
