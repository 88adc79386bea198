// The preferences dialog as the window runs it, and the window's answer to a language change:
// what OK, Cancel and Default write, the engine switch with an image open, the top bar's texts by
// kind, and the preset names under a translation.
#include "workspace/HushwrightUI.h"
#include "workspace/OptionsUI.h"
#include "workspace/PluginUI.h"
#include "workspace/TopBarButtons.h"

#include "gui/QorvaParam.h"
#include "storage/core/ElementTraits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qorva;

// Runs a step on the next modal dialog.
void onModal(std::function<void(QWidget*)> step)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start(0);
}

void clickNamed(QWidget* modal, const char* name) { modal->findChild<QPushButton*>(QLatin1String(name))->click(); }

class Preferences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
        QSettings().clear();
        window = std::make_unique<PluginUI>();
        window->resize(900, 640);
        window->show();
    }
    std::unique_ptr<PluginUI> window;
};

TEST_F(Preferences, OkWithoutChangesChangesNothingVisible)
{
    // The window's layout settles over a few event rounds after it is shown.
    QImage before = window->grab().toImage();
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
        const QImage now = window->grab().toImage();
        if (now == before && round > 2)
            break;
        before = now;
    }
    onModal([](QWidget* modal) { clickNamed(modal, "btnOk"); });
    window->showOption();
    QCoreApplication::processEvents();
    const QImage after = window->grab().toImage();
    if (after != before) {
        before.save(QStringLiteral("preferences-ok-before.png"));
        after.save(QStringLiteral("preferences-ok-after.png"));
    }
    EXPECT_EQ(after, before);
    const QSettings s;
    EXPECT_EQ(s.value(QStringLiteral("Denoise/Option/PreviewSize")).toInt(), 600);
    EXPECT_EQ(s.value(QStringLiteral("showHints")).toString(), QStringLiteral("right"));
    EXPECT_EQ(s.value(QStringLiteral("recentCount")).toInt(), 10);
    EXPECT_TRUE(s.value(QStringLiteral("InitZoom")).toBool());
    EXPECT_FALSE(s.value(QStringLiteral("OldAlgorithm")).toBool());
}

TEST_F(Preferences, DefaultThenCancelWritesNothing)
{
    QSettings().setValue(QStringLiteral("recentCount"), 25);
    QSettings().setValue(QStringLiteral("showHints"), QStringLiteral("left"));
    onModal([](QWidget* modal) {
        auto* dialog = static_cast<OptionsUI*>(modal);
        EXPECT_EQ(dialog->ui.recentParam->value(), 25);
        EXPECT_EQ(dialog->ui.hintsCombo->currentData().toString(), QStringLiteral("left"));
        clickNamed(modal, "btnReset");
        EXPECT_EQ(dialog->ui.recentParam->value(), 10);
        EXPECT_EQ(dialog->ui.previewSize->value(), 600);
        EXPECT_TRUE(dialog->ui.chkLockTopPanel->isChecked());
        clickNamed(modal, "btnCancel");
    });
    window->showOption();
    EXPECT_EQ(QSettings().value(QStringLiteral("recentCount")).toInt(), 25);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("OldAlgorithm")));
}

TEST_F(Preferences, PreviewSizeWithoutAnImageIsASquareAtTheOrigin)
{
    onModal([](QWidget* modal) {
        static_cast<OptionsUI*>(modal)->ui.previewSize->setValue(400);
        clickNamed(modal, "btnOk");
    });
    window->showOption();
    EXPECT_EQ(QSettings().value(QStringLiteral("Denoise/Option/PreviewSize")).toInt(), 400);
    EXPECT_EQ(window->previewRectTool.Rect(), (IRect{0, 0, 400, 400}));
}

TEST_F(Preferences, OldAlgorithmWithAnImageSwapsTheListAndDropsTheResult)
{
    const unsigned rgb = (1u << 2) | (1u << 3) | (1u << 4);
    DataStorage::PixelPlane image(rgb, DataStorage::ElementU8, QSize(64, 48), {});
    window->engine.setImage(image);
    window->resultReady = true;
    window->brushUndoRedo.Record(image, DataStorage::Region(Detail::RectT<int>{0, 0, 8, 8}));
    ASSERT_EQ(window->comboPresets->itemText(0), QStringLiteral("Default"));
    ASSERT_TRUE(window->denoisePanel->form().gr_AI->isVisible());

    onModal([](QWidget* modal) {
        modal->findChild<QCheckBox*>(QStringLiteral("chUseOldAlgorithm"))->setChecked(true);
        clickNamed(modal, "btnOk");
    });
    window->showOption();
    EXPECT_TRUE(window->oldAlgorithm);
    EXPECT_EQ(window->comboPresets->itemText(0), QStringLiteral("Auto Filtering"));
    EXPECT_EQ(window->comboPresets->count(), 15);
    EXPECT_FALSE(window->denoisePanel->form().gr_AI->isVisible());
    EXPECT_TRUE(window->brushUndoRedo.isEmpty());
    EXPECT_FALSE(window->resultReady);
    EXPECT_TRUE(QSettings().contains(QStringLiteral("Denoise/PresetsAI/UserPresetCount"))) << "the AI list was saved";
}

// Translates the built-in preset names and the form's texts as another language would.
class Pretend : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QString c = QLatin1String(context);
        if (c == QLatin1String("CTX:PresetsHushwright") || c == QLatin1String("PluginUIClass"))
            return QStringLiteral("~") + QString::fromUtf8(source);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

TEST_F(Preferences, LanguageChangeKeepsMarksAndUserNames)
{
    QSettings().setValue(QStringLiteral("OldAlgorithm"), true);
    window.reset();
    window = std::make_unique<PluginUI>();
    window->comboPresets->setCurrentIndex(11);
    window->my_comboPresets_changed(11);
    auto* fade = window->denoisePanel->form().LmAmountLabel;
    fade->spinBox()->setValue(12);
    emit fade->spinBox()->editingFinished();
    window->comboPresets->setEditText(QStringLiteral("My*"));
    window->my_savePreset_clicked();
    ASSERT_EQ(window->comboPresets->itemText(15), QStringLiteral("My*"));

    window->savePreset->setText(QStringLiteral("unchanged"));
    window->setLang(QString());
    EXPECT_EQ(window->savePreset->text(), QStringLiteral("unchanged")) << "an empty language changes nothing";

    Pretend other;
    QCoreApplication::installTranslator(&other);
    window->setLang(QStringLiteral("de"));
    QCoreApplication::removeTranslator(&other);
    EXPECT_EQ(window->comboPresets->itemText(0), QStringLiteral("~Auto Filtering"));
    EXPECT_EQ(window->comboPresets->itemText(11), QStringLiteral("~Demoiré*")) << "the mark stays";
    EXPECT_EQ(window->comboPresets->itemText(15), QStringLiteral("My*")) << "user names stay";
    EXPECT_EQ(window->savePreset->text(), QStringLiteral("~Save"));
    EXPECT_EQ(window->btnLoadPresets->toolTip(), QStringLiteral("~Import presets"));
}

TEST_F(Preferences, SwitchingTwiceKeepsOneKeyInEachTip)
{
    window->setLang(QStringLiteral("en"));
    window->setLang(QStringLiteral("de"));
    auto* hand = window->findChild<QToolButton*>(QStringLiteral("btnHandTool"));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->toolTip(), QStringLiteral("Hand Tool (H)"));
    EXPECT_EQ(window->btnUndo->toolTip().count(QStringLiteral("(Ctrl+Z)")), 1);
    EXPECT_EQ(window->btnLoadPresets->statusTip(), QStringLiteral("BTN_LOAD_PRESET_HINT"));
}

TEST(TopBarButtons, TextsByKind)
{
    struct Case
    {
        int kind;
        const char* tip;
        const char* hint;
    };
    const Case cases[] = {
        {1, "Load image from file", "LoadImage_HINT"}, {2, "Save result image into file", "SaveImage_HINT"},
        {7, "Preferences", "BTN_OPTION_HINT"},         {8, "Run", "Run_HINT"},
        {10, "Undo", "BTN_UNDO_HINT"},                 {13, "Batch processing", "BTN_BATCH_HINT"},
    };
    for (const Case& c : cases) {
        QToolButton b;
        b.setText(QStringLiteral("old"));
        GUI::setTopBarButtonTexts(&b, c.kind);
        EXPECT_TRUE(b.text().isEmpty());
        EXPECT_EQ(b.toolTip(), QLatin1String(c.tip));
        EXPECT_EQ(b.statusTip(), QLatin1String(c.hint));
    }
    QToolButton link;
    GUI::setTopBarButtonTexts(&link, 12);
    EXPECT_TRUE(link.toolTip().endsWith(QLatin1String(" home page...")));
    EXPECT_TRUE(link.statusTip().isEmpty());
}

} // namespace
