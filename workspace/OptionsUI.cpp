#include "workspace/OptionsUI.h"

#include "app/QorvaApplication.h"
#include "gui/QorvaParam.h"
#include "gui/StyleFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QString uiText(const char* text) { return QCoreApplication::translate("OptionsUIClass", text); }

QComboBox* combo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(130);
    return c;
}

template <typename W>
W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

void Ui_OptionsUIClass::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("OptionsUIClass"));
    dialog->setMinimumWidth(420);
    auto* column = new QVBoxLayout(dialog);
    auto* grid = new QGridLayout;
    langLabel = named<QLabel>(dialog, "langLabel");
    langCombo = combo(dialog, "langCombo");
    scaleLabel = named<QLabel>(dialog, "scaleLabel");
    scaleCombo = combo(dialog, "scaleCombo");
    themeLabel = named<QLabel>(dialog, "themeLabel");
    styleCombo = combo(dialog, "styleCombo");
    labelZoom = named<QLabel>(dialog, "labelZoom");
    btnZoomFit = named<QRadioButton>(dialog, "btnZoomFit");
    btnZoom100 = named<QRadioButton>(dialog, "btnZoom100");
    label = named<QLabel>(dialog, "label");
    hintsCombo = combo(dialog, "hintsCombo");
    int row = 0;
    for (auto [text, field] : {std::pair<QLabel*, QComboBox*>{langLabel, langCombo}, {scaleLabel, scaleCombo},
                               {themeLabel, styleCombo}, {label, hintsCombo}}) {
        grid->addWidget(text, row, 0);
        grid->addWidget(field, row++, 1);
    }
    grid->addWidget(labelZoom, row, 0);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(btnZoomFit);
    zoom->addWidget(btnZoom100);
    grid->addLayout(zoom, row, 1);
    column->addLayout(grid);
    widgetRecent = named<QWidget>(dialog, "widgetRecent");
    auto* recent = new QVBoxLayout(widgetRecent);
    recent->setContentsMargins(0, 0, 0, 0);
    recentParam = named<QorvaParam>(widgetRecent, "recentParam");
    recent->addWidget(recentParam);
    column->addWidget(widgetRecent);
    previewSize = named<QorvaParam>(dialog, "previewSize");
    column->addWidget(previewSize);
    chkLockTopPanel = named<QCheckBox>(dialog, "chkLockTopPanel");
    column->addWidget(chkLockTopPanel);
    chUseOldAlgorithm = named<QCheckBox>(dialog, "chUseOldAlgorithm");
    column->addWidget(chUseOldAlgorithm);
    auto* buttons = new QHBoxLayout;
    btnReset = named<QPushButton>(dialog, "btnReset");
    buttons->addWidget(btnReset);
    buttons->addStretch(1);
    btnOk = named<QPushButton>(dialog, "btnOk");
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    btnCancel = named<QPushButton>(dialog, "btnCancel");
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    retranslateUi(dialog);
}

void Ui_OptionsUIClass::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(uiText("Options"));
    langLabel->setText(uiText("Language"));
    scaleLabel->setText(uiText("Interface Scale"));
    themeLabel->setText(uiText("Interface Theme"));
    labelZoom->setText(uiText("Initial Scale"));
    btnZoomFit->setText(uiText("Fit to view"));
    btnZoom100->setText(uiText("100%"));
    recentParam->setLabelText(uiText("Recent Files"));
    previewSize->setLabelText(uiText("Preview window size (pixels)"));
    label->setText(uiText("Hints Panel"));
    chkLockTopPanel->setText(uiText("Lock the Control Panel"));
    chUseOldAlgorithm->setText(uiText("Old Algorithm"));
    btnReset->setText(uiText("Default"));
    btnOk->setText(uiText("OK"));
    btnCancel->setText(uiText("Cancel"));
}

OptionsUI::OptionsUI(QWidget* parent)
    : FileOptionsDialog(parent, 29)
{
    ui.setupUi(this);
    Qorva::GUI::AddTitleBarMargin(layout(), 32);
    if (QorvaApplication* app = QorvaApplication::instance())
        app->fillLanguageCombo(ui.langCombo);
    Qorva::Style::fillStyleCombo(ui.styleCombo);
    Qorva::Style::fillScaleCombo(ui.scaleCombo);
    openedStyle = ui.styleCombo->currentData(Qt::UserRole).toString();
    openedScale = ui.scaleCombo->currentData(Qt::UserRole).toDouble();

    const QSettings settings;
    ui.previewSize->setRange(200, 1000);
    ui.previewSize->setSteps(50);
    ui.previewSize->setValue(settings.value(QStringLiteral("Denoise/Option/PreviewSize"), 600).toInt());
    (settings.value(QStringLiteral("InitZoom"), true).toBool() ? ui.btnZoom100 : ui.btnZoomFit)->setChecked(true);
    ui.hintsCombo->addItem(uiText("Under Settings Panel"), QStringLiteral("right"));
    ui.hintsCombo->addItem(uiText("Under Image Window"), QStringLiteral("left"));
    ui.hintsCombo->addItem(uiText("Hide"), QStringLiteral("hide"));
    ui.hintsCombo->setCurrentIndex(ui.hintsCombo->findData(settings.value(QStringLiteral("showHints"), QStringLiteral("right")),
                                                           Qt::UserRole, Qt::MatchFixedString));
    ui.recentParam->setRange(5, 30);
    ui.recentParam->setSteps(5);
    ui.recentParam->setValue(settings.value(QStringLiteral("recentCount"), 10).toInt());
    ui.chkLockTopPanel->setChecked(settings.value(QStringLiteral("Topbar/LockPanel"), true).toBool());
    ui.chUseOldAlgorithm->setChecked(settings.value(QStringLiteral("OldAlgorithm"), false).toBool());

    connect(ui.btnOk, &QPushButton::clicked, this, &OptionsUI::on_btnOk_clicked);
    connect(ui.btnCancel, &QPushButton::clicked, this, &OptionsUI::on_btnCancel_clicked);
    connect(ui.btnReset, &QPushButton::clicked, this, &OptionsUI::on_btnReset_clicked);
}

OptionsUI::~OptionsUI() = default;

void OptionsUI::on_btnOk_clicked()
{
    QorvaApplication* app = QorvaApplication::instance();
    if (app && ui.langCombo->currentIndex() >= 0)
        app->switchLanguage(ui.langCombo->currentData(Qt::UserRole).toString());
    QSettings settings;
    const QString style = ui.styleCombo->currentData(Qt::UserRole).toString();
    const double scale = ui.scaleCombo->currentData(Qt::UserRole).toDouble();
    settings.setValue(QStringLiteral("Style"), style);
    settings.setValue(QStringLiteral("UIScale"), scale);
    if (style != openedStyle || scale != openedScale)
        Qorva::Style::applyStoredStyle(style, scale);
    settings.setValue(QStringLiteral("Denoise/Option/PreviewSize"), ui.previewSize->value());
    settings.setValue(QStringLiteral("InitZoom"), ui.btnZoom100->isChecked());
    settings.setValue(QStringLiteral("showHints"), ui.hintsCombo->currentData(Qt::UserRole).toString());
    settings.setValue(QStringLiteral("recentCount"), ui.recentParam->value());
    settings.setValue(QStringLiteral("Topbar/LockPanel"), ui.chkLockTopPanel->isChecked());
    settings.setValue(QStringLiteral("OldAlgorithm"), ui.chUseOldAlgorithm->isChecked());
    accept();
}

void OptionsUI::on_btnCancel_clicked() { reject(); }

void OptionsUI::on_btnReset_clicked()
{
    ui.styleCombo->setCurrentIndex(std::max(0, ui.styleCombo->findData(Qorva::Style::defaultStyleName())));
    ui.scaleCombo->setCurrentIndex(0);
    ui.previewSize->setValue(600);
    ui.btnZoom100->setChecked(true);
    ui.hintsCombo->setCurrentIndex(ui.hintsCombo->findData(QStringLiteral("right")));
    ui.recentParam->setValue(10);
    ui.chkLockTopPanel->setChecked(true);
    ui.chUseOldAlgorithm->setChecked(false);
}
