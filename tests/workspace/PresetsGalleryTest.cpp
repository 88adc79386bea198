// Pictures for a person to look at (build/tests/workspace/output/gallery): the presets block over
// the settings panel in both engines, the presets dialog, the preferences dialog, a brush's
// context panel and brush outlines at three zooms. Pixel checks: the combo shows the selected
// preset's row, and the outline's shapes follow the zoom.
#include "workspace/HushwrightUI.h"
#include "workspace/OptionsUI.h"
#include "workspace/PluginUI.h"
#include "workspace/brushes/DenoiseTool.h"
#include "workspace/brushes/HistoryTool.h"
#include "workspace/presets/BuiltinPresets.h"
#include "workspace/presets/PresetsUI.h"

#include "gui/StyleFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QSettings>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

using namespace Qorva;

class Gallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
        QStyle* style = Style::createStyle(Style::defaultStyleName());
        ASSERT_NE(style, nullptr);
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
        ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    }
    void save(QWidget* widget, const char* name)
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(widget->grab().toImage().save(out.filePath(QLatin1String(name))));
    }
    const QDir out{QStringLiteral(QORVA_TEST_OUTPUT_DIR "/gallery")};
};

TEST_F(Gallery, PresetBlockInBothEngines)
{
    for (const bool old : {false, true}) {
        QSettings().clear();
        QSettings().setValue(QStringLiteral("OldAlgorithm"), old);
        PluginUI window;
        window.denoisePanel->setAIMode(!old);
        window.resize(900, 700);
        window.show();
        auto* column = window.findChild<QWidget*>(QStringLiteral("pageParams"));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(window.comboPresets->currentText(), old ? QStringLiteral("Auto Filtering") : QStringLiteral("Default"));
        save(column, old ? "presets_classic.png" : "presets_ai.png");
        window.comboPresets->showPopup();
        QCoreApplication::processEvents();
        window.comboPresets->hidePopup();
    }
}

TEST_F(Gallery, Dialogs)
{
    PresetsUI import(1);
    ASSERT_TRUE(import.loadFile(builtinPresetsPath(false)));
    import.resize(320, 420);
    import.show();
    save(&import, "presets_dialog_import.png");
    PresetsUI exportDialog(0);
    exportDialog.dialogPresets = import.dialogPresets.mid(0, 3);
    exportDialog.fillPresetList();
    exportDialog.show();
    save(&exportDialog, "presets_dialog_export.png");
    OptionsUI options;
    options.show();
    save(&options, "preferences_dialog.png");
}

TEST_F(Gallery, BrushPanelAndOutlines)
{
    HistoryTool history;
    history.ExecContextUI();
    QWidget* panel = history.contextPanel();
    ASSERT_NE(panel, nullptr);
    panel->setAutoFillBackground(true);
    save(panel, "brush_panel_history.png");
    DenoiseTool denoise;
    denoise.ExecContextUI();
    ASSERT_NE(denoise.contextPanel(), nullptr);
    save(denoise.contextPanel(), "brush_panel_denoise.png");

    // The outline's shapes at three zooms, drawn as the viewport draws them around the pointer.
    QImage picture(480, 160, QImage::Format_RGB32);
    picture.fill(QColor(90, 110, 130));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::white);
    BrushShape shape;
    shape.size = 100;
    shape.hardness = 60;
    const double zooms[] = {1.2, 0.5, 0.08};
    for (int i = 0; i < 3; ++i) {
        const BrushOutline o = computeOutline(shape, zooms[i]);
        p.save();
        p.translate(80 + 160 * i, 80);
        if (o.outerShown)
            p.drawEllipse(QPointF(0, 0), o.outerRadius, o.outerRadius * o.outerAspect);
        if (o.innerShown)
            p.drawEllipse(QPointF(0, 0), o.innerRadius, o.innerRadius * o.innerAspect);
        if (o.crossShown) {
            p.drawLine(QPointF(-3, 0), QPointF(4, 0));
            p.drawLine(QPointF(0, -3), QPointF(0, 4));
        }
        p.restore();
    }
    p.end();
    ASSERT_TRUE(picture.save(out.filePath(QStringLiteral("brush_outlines.png"))));

    const BrushOutline big = computeOutline(shape, 1.2);
    EXPECT_TRUE(big.outerShown && big.innerShown && big.crossShown);
    EXPECT_DOUBLE_EQ(big.outerRadius, 60);
    const BrushOutline tiny = computeOutline(shape, 0.08);
    EXPECT_FALSE(tiny.outerShown || tiny.innerShown);
    EXPECT_TRUE(tiny.crossShown) << "radius 4 viewport pixels: the cross alone";
    shape.ellipse = false;
    const BrushOutline square = computeOutline(shape, 1.0);
    EXPECT_TRUE(square.outerShown);
    EXPECT_DOUBLE_EQ(square.outerRect.x1, -50);
    EXPECT_DOUBLE_EQ(square.outerRect.x2, 49);
}

} // namespace
