// The main window's answers to the preferences and to a change of the interface language: running
// the preferences dialog and applying what changed, the style-dependent colours, the placement of
// the hints panel, and setting every text of the window again.
#include "workspace/PluginUI.h"

#include "workspace/HushwrightActionSet.h"
#include "workspace/HushwrightUI.h"
#include "workspace/OptionsUI.h"
#include "workspace/ShortcutRegistry.h"
#include "workspace/TopBarButtons.h"
#include "workspace/WorkspaceLog.h"

#include "app/EvalProgressBar.h"
#include "app/QorvaApplication.h"
#include "gui/RollupBar.h"
#include "gui/StyleFactory.h"
#include "gui/StylePalette.h"
#include "view/ImageWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace Qorva;

namespace {

struct SavedOptions
{
    int previewSize;
    bool lockPanel;
    QString style;
    double scale;
    bool oldAlgorithm;

    static SavedOptions read()
    {
        const QSettings s;
        return {s.value(QStringLiteral("Denoise/Option/PreviewSize"), 600).toInt(),
                s.value(QStringLiteral("Topbar/LockPanel"), true).toBool(),
                s.value(QStringLiteral("Style"), QStringLiteral("Unknown")).toString(),
                s.value(QStringLiteral("UIScale"), 0.0).toDouble(), s.value(QStringLiteral("OldAlgorithm"), false).toBool()};
    }
};

} // namespace

void PluginUI::showOption()
{
    const SavedOptions before = SavedOptions::read();
    {
        OptionsUI dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const SavedOptions now = SavedOptions::read();
    if (now.lockPanel != before.lockPanel) {
        if (auto* rollup = findChild<GUI::RollupBar*>(QStringLiteral("topRollup")))
            rollup->setLocked(!now.lockPanel);
    }
    if (now.style != before.style || now.scale != before.scale)
        applyStyleColours();
    applyHintsPlacement();
    const bool engineChanged = now.oldAlgorithm != before.oldAlgorithm;
    if (engineChanged) {
        savePresets();
        oldAlgorithm = now.oldAlgorithm;
        denoisePanel->setAIMode(!now.oldAlgorithm);
        loadPresets();
    }
    if (now.previewSize != before.previewSize) {
        if (hasImage())
            previewRectTool.SetPreviewRect(recalcPreviewSize(previewRectTool.Rect(), false), false);
        else
            previewRectTool.SetPreviewRect({0, 0, now.previewSize, now.previewSize}, false);
    }
    if (hasImage() && engineChanged) {
        const DataStorage::PixelPlane source = engine.source();
        engine.resultPyramid.setPlane(source);
        engine.committedResult = source;
        engine.workingResult = source;
        engine.fullCache.clear();
        engine.previewCache.clear();
        brushUndoRedo.Clear();
        resultReady = false;
        resultSaved = false;
    }
    if (hasImage() && (engineChanged || now.previewSize != before.previewSize)) {
        if (mainView->GetSplitMode() == 1) {
            if (currentTool() == PreviewTool)
                QTimer::singleShot(0, this, &PluginUI::recalcPreview);
        } else if (engineChanged) {
            mainView->SetClickSwitchesTabs(resultReady);
            setToolMode(PreviewTool, true);
        }
    }
}

void PluginUI::applyStyleColours()
{
    const QColor hintBase = Style::extendedColor(41, QColor(136, 136, 136));
    const QColor hintText = Style::extendedColor(40, Qt::white);
    for (const char* name : {"PLtextInfo", "PLtextInfo2"}) {
        if (auto* pane = findChild<QWidget*>(QLatin1String(name))) {
            QPalette p = pane->palette();
            p.setColor(QPalette::Base, hintBase);
            p.setColor(QPalette::Text, hintText);
            pane->setPalette(p);
        }
    }
    if (auto* rollup = findChild<QWidget*>(QStringLiteral("topRollup"))) {
        QPalette p = rollup->palette();
        const QColor back = Style::extendedColor(60, palette().color(QPalette::Window));
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::Base, back);
        rollup->setPalette(p);
    }
    // Only the program's own styles define the top panel's height.
    const int topHeight = style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 19));
    if (topHeight > 0)
        serviceTopPanel->setFixedHeight(topHeight);
    const bool modern = Style::isModern();
    if (auto* line = findChild<QFrame*>(QStringLiteral("line_under_nav")))
        line->setFrameShadow(modern ? QFrame::Plain : QFrame::Sunken);
    if (auto* top = serviceTopPanel->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout_2"))) {
        top->setContentsMargins(modern ? 11 : 4, 0, 0, 0);
        top->setSpacing(modern ? 6 : 8);
    }
    QPalette own = palette();
    own.setColor(QPalette::Window, own.color(QPalette::Base));
    setPalette(own);
    setAutoFillBackground(true);
    const QColor tools = Style::extendedColor(120, QColor());
    if (tools.isValid()) {
        QPalette p = toolsPanel->palette();
        p.setColor(QPalette::Window, tools);
        toolsPanel->setPalette(p);
        toolsPanel->setAutoFillBackground(true);
    }
}

void PluginUI::applyHintsPlacement()
{
    const QString where = QSettings().value(QStringLiteral("showHints"), QStringLiteral("right")).toString();
    const bool right = where == QLatin1String("right");
    const bool left = where == QLatin1String("left");
    if (auto* pane = findChild<QWidget*>(QStringLiteral("PLtextInfo")))
        pane->setVisible(right);
    for (const char* name : {"PLtextInfo2", "line_left_bottom"}) {
        if (auto* pane = findChild<QWidget*>(QLatin1String(name)))
            pane->setVisible(left);
    }
}

void PluginUI::setLang(const QString& lang)
{
    qCInfo(logWorkspace(), "PUI.sl+");
    if (lang.isEmpty())
        return;
    const auto form = [](const char* text, const char* disambiguation = nullptr) {
        return QCoreApplication::translate("PluginUIClass", text, disambiguation);
    };
    if (presetBlock) {
        presetBlock->setTitle(form("Presets"));
        comboPresets->setStatusTip(form("button preset list TEXT hint"));
        savePreset->setText(form("Save"));
        savePreset->setStatusTip(form("button save preset TEXT hint"));
        deletePreset->setText(form("Delete"));
        deletePreset->setStatusTip(form("button delete preset TEXT hint"));
        resetParam->setText(form("Reset"));
        resetParam->setStatusTip(form("button reset preset TEXT hint"));
    }
    if (btnLoadPresets) {
        btnLoadPresets->setToolTip(form("Import presets", "TOOLTIP"));
        btnLoadPresets->setStatusTip(form("BTN_LOAD_PRESET_HINT"));
        btnSavePresets->setToolTip(form("Export presets", "TOOLTIP"));
        btnSavePresets->setStatusTip(form("BTN_SAVE_PRESET_HINT"));
    }
    // The top bar by kind, the tools column, the view's hint and the start hint in both panes.
    setButtonTexts();
    for (const auto& [name, kind] : {std::pair{"btnLink", 12}, {"btnOK", 6}, {"btnOption", 7}}) {
        if (auto* b = findChild<QAbstractButton*>(QLatin1String(name)))
            GUI::setTopBarButtonTexts(b, kind);
    }
    updateTitle();
    // After the tool tips are set, so that each carries its key once.
    ShortcutRegistry::instance().retranslateTips();
    qCInfo(logWorkspace(), "PUI.sl-");
    if (evalProgressBar)
        evalProgressBar->retranslateUi();
    if (comboPresets) {
        const int n = std::min(int(presets.size()), builtinPresetCount);
        for (int i = 0; i < n && i < comboPresets->count(); ++i) {
            if (!presets.at(i).name.isEmpty())
                comboPresets->setItemText(i, presets.at(i).displayName("CTX:PresetsHushwright"));
        }
    }
}
