#pragma once
// The filter settings panel: the AI group (model, post-processing, blend with source) or the
// classic group (fade, quality, noise levels, sharpening, halftone removal with its histogram),
// converting between its controls, the parameter record and the option set of a preset.
#include "filter/FltOption.h"

#include <QFrame>

#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QGroupBox;
class QRadioButton;
class QorvaParam;
class QorvaParamDouble;

namespace Qorva {
class OptionSet;
namespace GUI {
class HistogramView;
}
} // namespace Qorva

// The panel's controls, each named as its object.
struct Ui_HushwrightUIClass
{
    QGroupBox* gr_AI = nullptr;
    QRadioButton* rb_Low = nullptr;
    QRadioButton* rb_Hard = nullptr;
    QRadioButton* rb_Noisy = nullptr;
    QGroupBox* grPostAI = nullptr;
    QorvaParam* ap_post_refineEdges = nullptr;
    QorvaParam* ap_post_sharpen = nullptr;
    QFrame* frmBlend = nullptr;
    QorvaParam* p_blend = nullptr;
    QGroupBox* gr_Old = nullptr;
    QorvaParam* LmAmountLabel = nullptr;
    QorvaParam* halfSizeBox = nullptr;
    QCheckBox* chkUseOldAlg = nullptr;
    QCheckBox* chkAutoMode = nullptr;
    QGroupBox* lmBox = nullptr;
    QorvaParam* LmNoiseLabel = nullptr;
    QorvaParam* LmSmoothLabel = nullptr;
    QGroupBox* crBox = nullptr;
    QorvaParam* CrNoiseLabel = nullptr;
    QorvaParam* CrSmoothLabel = nullptr;
    QGroupBox* AdvBox = nullptr;
    QorvaParam* BlurLerpLabel = nullptr;
    QorvaParam* refineEdges = nullptr;
    QorvaParam* unsharpAmount = nullptr;
    QGroupBox* htBoxRestore = nullptr;
    QorvaParamDouble* htBlurRadius = nullptr;
    Qorva::GUI::HistogramView* HistogramPixmap = nullptr;

    void setupUi(QFrame* panel);
    void retranslateUi(QFrame* panel);
};

class HushwrightUI : public QFrame
{
    Q_OBJECT

public:
    explicit HushwrightUI(QWidget* parent = nullptr);
    ~HushwrightUI() override;

    void getParams(FltOption& params) const;
    void setParams(const FltOption& params);
    void readOptionSet(const Qorva::OptionSet& set, FltOption& params) const;
    void applyOptionSet(const Qorva::OptionSet& set);
    void writeOptionSet(Qorva::OptionSet& set) const;

    void setAIMode(bool ai);
    void setUseOldAlgorithm(bool old);
    bool useOldAlgorithm() const;
    void setHistograms(const std::array<std::int32_t, 256>& luminance, const std::array<std::int32_t, 256>& chroma);

    const Ui_HushwrightUIClass& form() const { return *ui; }

    int currMode = 0;
    int curAImode = 0;

signals:
    void valueChanged();
    void blendChanged();

public slots:
    void onAImodeToggled(bool checked);
    void ChangeMode();
    void Retranslate();
    void optionValueChanged();

private:
    bool updating = false;
    Ui_HushwrightUIClass* ui = nullptr;
};
