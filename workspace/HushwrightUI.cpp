#include "workspace/HushwrightUI.h"

#include "workspace/HistogramView.h"
#include "workspace/OptionIds.h"

#include "app/OptionSet.h"
#include "app/QorvaApplication.h"
#include "gui/QorvaParam.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString tr(const char* key, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("HushwrightUIClass", key, disambiguation);
}

template <class W>
W* make(QWidget* parent, QLayout* layout, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    layout->addWidget(w);
    return w;
}

QGroupBox* group(QWidget* parent, QLayout* layout, const char* name, QVBoxLayout*& inner)
{
    auto* box = make<QGroupBox>(parent, layout, name);
    inner = new QVBoxLayout(box);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->setSpacing(2);
    return box;
}

// Writes a control without letting a change notification leave it.
template <class W, class F>
void quietly(W* widget, F&& write)
{
    const QSignalBlocker blocker(widget);
    write(widget);
}

} // namespace

using Qorva::optionId;

void Ui_HushwrightUIClass::setupUi(QFrame* panel)
{
    panel->setObjectName(QStringLiteral("HushwrightUIClass"));
    panel->setMinimumWidth(200);
    auto* top = new QVBoxLayout(panel);
    top->setContentsMargins(2, 2, 2, 2);

    QVBoxLayout* ai = nullptr;
    gr_AI = group(panel, top, "gr_AI", ai);
    rb_Low = make<QRadioButton>(gr_AI, ai, "rb_Low");
    rb_Hard = make<QRadioButton>(gr_AI, ai, "rb_Hard");
    rb_Noisy = make<QRadioButton>(gr_AI, ai, "rb_Noisy");
    QVBoxLayout* post = nullptr;
    grPostAI = group(gr_AI, ai, "grPostAI", post);
    grPostAI->setCheckable(true);
    ap_post_refineEdges = make<QorvaParam>(grPostAI, post, "ap_post_refineEdges");
    ap_post_sharpen = make<QorvaParam>(grPostAI, post, "ap_post_sharpen");
    frmBlend = make<QFrame>(gr_AI, ai, "frmBlend");
    auto* blendLayout = new QVBoxLayout(frmBlend);
    blendLayout->setContentsMargins(0, 0, 0, 0);
    p_blend = make<QorvaParam>(frmBlend, blendLayout, "p_blend");

    QVBoxLayout* old = nullptr;
    gr_Old = group(panel, top, "gr_Old", old);
    LmAmountLabel = make<QorvaParam>(gr_Old, old, "LmAmountLabel");
    halfSizeBox = make<QorvaParam>(gr_Old, old, "halfSizeBox");
    chkUseOldAlg = make<QCheckBox>(gr_Old, old, "chkUseOldAlg");
    chkAutoMode = make<QCheckBox>(gr_Old, old, "chkAutoMode");
    QVBoxLayout* lm = nullptr;
    lmBox = group(gr_Old, old, "lmBox", lm);
    LmNoiseLabel = make<QorvaParam>(lmBox, lm, "LmNoiseLabel");
    LmSmoothLabel = make<QorvaParam>(lmBox, lm, "LmSmoothLabel");
    QVBoxLayout* cr = nullptr;
    crBox = group(gr_Old, old, "crBox", cr);
    CrNoiseLabel = make<QorvaParam>(crBox, cr, "CrNoiseLabel");
    CrSmoothLabel = make<QorvaParam>(crBox, cr, "CrSmoothLabel");
    QVBoxLayout* adv = nullptr;
    AdvBox = group(gr_Old, old, "AdvBox", adv);
    BlurLerpLabel = make<QorvaParam>(AdvBox, adv, "BlurLerpLabel");
    refineEdges = make<QorvaParam>(AdvBox, adv, "refineEdges");
    unsharpAmount = make<QorvaParam>(AdvBox, adv, "unsharpAmount");
    QVBoxLayout* ht = nullptr;
    htBoxRestore = group(gr_Old, old, "htBoxRestore", ht);
    htBoxRestore->setCheckable(true);
    htBoxRestore->setChecked(false);
    htBlurRadius = make<QorvaParamDouble>(htBoxRestore, ht, "htBlurRadius");
    HistogramPixmap = make<Qorva::GUI::HistogramView>(htBoxRestore, ht, "HistogramPixmap");
    HistogramPixmap->setMinimumHeight(50);
    HistogramPixmap->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    top->addStretch(1);

    retranslateUi(panel);
}

void Ui_HushwrightUIClass::retranslateUi(QFrame*)
{
    gr_AI->setTitle(tr("AI Noise"));
    rb_Low->setText(tr("Low Noise"));
    rb_Hard->setText(tr("Hard Noise"));
    rb_Noisy->setText(tr("Jpeg Noise"));
    grPostAI->setTitle(tr("Post-process"));
    struct Row
    {
        QorvaParam* row;
        const char* caption;
        const char* tip;
    };
    const Row rows[] = {
        {ap_post_refineEdges, "Refine Edges", "refineEdgesTEXT"},
        {ap_post_sharpen, "Sharpness", "unsharpAmountTEXT"},
        {p_blend, "Blend with source", "blendWithSourceTEXT"},
        {LmAmountLabel, "LmAmountLabel", "LmAmountTEXT"},
        {halfSizeBox, "Quality", "Quality_HINT"},
        {LmNoiseLabel, "LmNoiseLabel", "LmNoiseTEXT"},
        {LmSmoothLabel, "LmSmoothLabel", "LmSmoothTEXT"},
        {CrNoiseLabel, "CrNoiseLabel", "CrNoiseTEXT"},
        {CrSmoothLabel, "CrSmoothLabel", "CrSmoothTEXT"},
        {BlurLerpLabel, "BlurLerp", "BlurLerpTEXT"},
        {refineEdges, "Refine Edges", "refineEdgesTEXT"},
        {unsharpAmount, "Sharpness", "unsharpAmountTEXT"},
    };
    for (const Row& r : rows) {
        r.row->setLabelText(tr(r.caption));
        r.row->setToolTip(tr(r.tip));
    }
    gr_Old->setTitle(tr("Old Noise"));
    chkUseOldAlg->setText(QStringLiteral("Use Old Algorithm"));
    chkAutoMode->setText(tr("Auto Noise Levels"));
    chkAutoMode->setToolTip(tr("AutoNoise_HINT"));
    lmBox->setTitle(tr("Luminance Noise"));
    crBox->setTitle(tr("Chromatic Noise"));
    AdvBox->setTitle(tr("Advanced"));
    htBoxRestore->setTitle(tr("Restore Halftone", "group name"));
    htBoxRestore->setToolTip(tr("RestoreHalftone_HINT"));
    htBlurRadius->setLabelText(tr("Blur Radius"));
    HistogramPixmap->setToolTip(tr("HistogramTEXT"));
}

HushwrightUI::HushwrightUI(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui_HushwrightUIClass)
{
    ui->setupUi(this);
    ui->grPostAI->setChecked(false);
    ui->ap_post_sharpen->setRange(0, 100);
    ui->ap_post_refineEdges->setRange(0, 100);
    ui->ap_post_sharpen->setValue(100);
    ui->chkUseOldAlg->hide();
    ui->chkAutoMode->hide();

    ui->LmAmountLabel->setRange(0, 100);
    ui->LmAmountLabel->setSuffix(QStringLiteral("%"));
    for (QorvaParam* row : {ui->LmNoiseLabel, ui->LmSmoothLabel, ui->CrNoiseLabel, ui->CrSmoothLabel,
                            ui->BlurLerpLabel, ui->unsharpAmount, ui->refineEdges})
        row->setRange(0, 100);
    ui->htBlurRadius->setRange(5, 50, 0.5, 5.0, 1);
    ui->halfSizeBox->setRange(1, 20);
    ui->p_blend->setRange(0, 100);
    ui->p_blend->setValue(0);

    ui->rb_Low->setChecked(true);
    curAImode = 0;

    for (QRadioButton* b : {ui->rb_Low, ui->rb_Hard, ui->rb_Noisy})
        connect(b, &QRadioButton::toggled, this, &HushwrightUI::onAImodeToggled);
    connect(ui->grPostAI, &QGroupBox::clicked, this, &HushwrightUI::optionValueChanged);
    for (QorvaParam* row : {ui->ap_post_refineEdges, ui->ap_post_sharpen, ui->LmAmountLabel, ui->halfSizeBox,
                            ui->LmNoiseLabel, ui->LmSmoothLabel, ui->CrNoiseLabel, ui->CrSmoothLabel,
                            ui->BlurLerpLabel, ui->refineEdges, ui->unsharpAmount})
        connect(row, qOverload<int>(&QorvaParam::valueChanged), this, &HushwrightUI::optionValueChanged);
    connect(ui->htBoxRestore, &QGroupBox::toggled, this, &HushwrightUI::optionValueChanged);
    connect(ui->htBlurRadius, qOverload<int>(&QorvaParamDouble::valueChanged), this,
            &HushwrightUI::optionValueChanged);
    connect(ui->p_blend, qOverload<int>(&QorvaParam::valueChanged), this, &HushwrightUI::blendChanged);
    if (auto* app = QorvaApplication::instance())
        connect(app, &QorvaApplication::languageChanged, this, &HushwrightUI::Retranslate);
}

HushwrightUI::~HushwrightUI()
{
    delete ui;
}

void HushwrightUI::getParams(FltOption& p) const
{
    p = FltOption{};
    p.currMode = currMode;
    p.curAImode = curAImode;
    p.usePost = ui->grPostAI->isChecked();
    p.postSharpen = ui->ap_post_sharpen->value();
    p.postEdges = ui->ap_post_refineEdges->value();
    p.oldAlgorithm = ui->chkUseOldAlg->isChecked();
    p.autoMode = ui->chkAutoMode->isChecked();
    p.fade = ui->LmAmountLabel->value();
    p.denoise.LumNoise = ui->LmNoiseLabel->value();
    p.denoise.LumSmooth = ui->LmSmoothLabel->value();
    p.denoise.ColorNoise = ui->CrNoiseLabel->value();
    p.denoise.ColorSmooth = ui->CrSmoothLabel->value();
    p.denoise.Microdetail = ui->BlurLerpLabel->value();
    p.denoise.Halftone = ui->htBoxRestore->isChecked();
    p.denoise.BlurRadius = ui->htBlurRadius->value();
    p.denoise.Quality = ui->halfSizeBox->value();
    p.sharp.Sharpness = ui->unsharpAmount->value();
    p.sharp.Edges = ui->refineEdges->value();
    p.blend = ui->p_blend->value();
}

void HushwrightUI::setParams(const FltOption& p)
{
    updating = true;
    auto setRow = [](QorvaParam* row, int v) { quietly(row, [v](QorvaParam* r) { r->setValue(v); }); };
    auto setCheck = [](auto* box, bool on) { quietly(box, [on](auto* b) { b->setChecked(on); }); };
    setCheck(ui->grPostAI, p.usePost);
    setRow(ui->ap_post_sharpen, p.postSharpen);
    setRow(ui->ap_post_refineEdges, p.postEdges);
    setCheck(ui->chkAutoMode, p.autoMode);
    setRow(ui->LmAmountLabel, p.fade);
    setRow(ui->LmNoiseLabel, p.denoise.LumNoise);
    setRow(ui->LmSmoothLabel, p.denoise.LumSmooth);
    setRow(ui->CrNoiseLabel, p.denoise.ColorNoise);
    setRow(ui->CrSmoothLabel, p.denoise.ColorSmooth);
    setRow(ui->BlurLerpLabel, p.denoise.Microdetail);
    setCheck(ui->htBoxRestore, p.denoise.Halftone);
    quietly(ui->htBlurRadius, [&](QorvaParamDouble* r) { r->setIntValue(p.denoise.BlurRadius); });
    setRow(ui->halfSizeBox, p.denoise.Quality);
    setRow(ui->unsharpAmount, p.sharp.Sharpness);
    setRow(ui->refineEdges, p.sharp.Edges);
    setRow(ui->p_blend, p.blend);
    curAImode = (p.curAImode >= 0 && p.curAImode <= 2) ? p.curAImode : 0;
    QRadioButton* buttons[] = {ui->rb_Low, ui->rb_Hard, ui->rb_Noisy};
    // The buttons are exclusive: checking one unchecks the others, whose toggled(false) is ignored.
    setCheck(buttons[curAImode], true);
    updating = false;
}

void HushwrightUI::readOptionSet(const Qorva::OptionSet& set, FltOption& p) const
{
    p = FltOption{};
    const FltOption d;
    p.currMode = set.intValue(optionId("kMNo"), currMode);
    p.curAImode = set.intValue(optionId("kMAI"), d.curAImode);
    if (p.curAImode < 0 || p.curAImode > 2)
        p.curAImode = 0;
    p.usePost = set.boolValue(optionId("kPAI"), d.usePost);
    p.postSharpen = set.intValue(optionId("kPSH"), d.postSharpen);
    p.postEdges = set.intValue(optionId("kPED"), d.postEdges);
    p.oldAlgorithm = ui->chkUseOldAlg->isChecked();
    p.autoMode = set.boolValue(optionId("kAMo"), d.autoMode);
    p.fade = set.intValue(optionId("kALA"), d.fade);
    p.denoise.LumNoise = set.intValue(optionId("kALN"), d.denoise.LumNoise);
    p.denoise.LumSmooth = set.intValue(optionId("kALS"), d.denoise.LumSmooth);
    p.denoise.ColorNoise = set.intValue(optionId("kACN"), d.denoise.ColorNoise);
    p.denoise.ColorSmooth = set.intValue(optionId("kACS"), d.denoise.ColorSmooth);
    p.denoise.Microdetail = set.intValue(optionId("kABL"), d.denoise.Microdetail);
    p.denoise.Halftone = set.boolValue(optionId("kABU"), d.denoise.Halftone);
    p.denoise.BlurRadius = set.intValue(optionId("kABS"), d.denoise.BlurRadius);
    p.denoise.Quality = set.intValue(optionId("kAHB"), d.denoise.Quality);
    p.sharp.Sharpness = set.intValue(optionId("kAUA"), d.sharp.Sharpness);
    p.sharp.Edges = set.intValue(optionId("kAUf"), d.sharp.Edges);
    p.blend = set.intValue(optionId("aBwS"), d.blend);
}

void HushwrightUI::applyOptionSet(const Qorva::OptionSet& set)
{
    FltOption p;
    readOptionSet(set, p);
    setParams(p);
}

void HushwrightUI::writeOptionSet(Qorva::OptionSet& set) const
{
    set.setInt(optionId("kMAI"), curAImode);
    set.setBool(optionId("kPAI"), ui->grPostAI->isChecked());
    set.setInt(optionId("kPSH"), ui->ap_post_sharpen->value());
    set.setInt(optionId("kPED"), ui->ap_post_refineEdges->value());
    set.setBool(optionId("kASt"), ui->chkUseOldAlg->isChecked());
    set.setBool(optionId("kAMo"), ui->chkAutoMode->isChecked());
    set.setInt(optionId("kALA"), ui->LmAmountLabel->value());
    set.setInt(optionId("kALN"), ui->LmNoiseLabel->value());
    set.setInt(optionId("kALS"), ui->LmSmoothLabel->value());
    set.setInt(optionId("kACN"), ui->CrNoiseLabel->value());
    set.setInt(optionId("kACS"), ui->CrSmoothLabel->value());
    set.setInt(optionId("kABL"), ui->BlurLerpLabel->value());
    set.setInt(optionId("kAUA"), ui->unsharpAmount->value());
    set.setInt(optionId("kAUf"), ui->refineEdges->value());
    set.setBool(optionId("kABU"), ui->htBoxRestore->isChecked());
    set.setInt(optionId("kABS"), ui->htBlurRadius->value());
    set.setInt(optionId("kAHB"), ui->halfSizeBox->value());
    set.setInt(optionId("aBwS"), ui->p_blend->value());
}

void HushwrightUI::setAIMode(bool ai)
{
    currMode = ai ? 0 : 1;
    ui->gr_Old->setHidden(ai);
    ui->gr_AI->setHidden(currMode == 1);
}

void HushwrightUI::setUseOldAlgorithm(bool old)
{
    ui->chkUseOldAlg->setChecked(old);
    ui->halfSizeBox->setHidden(old);
}

bool HushwrightUI::useOldAlgorithm() const
{
    return ui->chkUseOldAlg->isChecked();
}

void HushwrightUI::setHistograms(const std::array<std::int32_t, 256>& luminance,
                                 const std::array<std::int32_t, 256>& chroma)
{
    auto* view = ui->HistogramPixmap;
    view->luminanceHistogram = luminance;
    view->chromaHistogram = chroma;
    auto positive = [](std::int32_t v) { return v > 0; };
    view->hasData = std::any_of(luminance.begin(), luminance.end(), positive)
        || std::any_of(chroma.begin(), chroma.end(), positive);
    view->rebuild();
    view->update();
}

void HushwrightUI::onAImodeToggled(bool checked)
{
    if (!checked)
        return;
    if (ui->rb_Low->isChecked())
        curAImode = 0;
    else if (ui->rb_Hard->isChecked())
        curAImode = 1;
    else if (ui->rb_Noisy->isChecked())
        curAImode = 2;
    optionValueChanged();
}

void HushwrightUI::ChangeMode()
{
    ui->gr_Old->setHidden(currMode == 0);
    ui->gr_AI->setHidden(currMode == 1);
}

void HushwrightUI::Retranslate()
{
    ui->retranslateUi(this);
}

void HushwrightUI::optionValueChanged()
{
    if (updating)
        return;
    const QObject* from = sender();
    if (from == ui->LmNoiseLabel || from == ui->LmSmoothLabel || from == ui->CrNoiseLabel
        || from == ui->CrSmoothLabel)
        ui->chkAutoMode->setChecked(false);
    emit valueChanged();
}
