// The filter settings panel driven as a user does: parameter rows, radio buttons, option sets.
#include "workspace/HushwrightUI.h"
#include "workspace/OptionIds.h"

#include "app/OptionSet.h"
#include "gui/QorvaParam.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using Qorva::optionId;

// Types a value into a row's spin box and finishes editing, as a user does.
void typeInto(QorvaParam* row, int value)
{
    row->spinBox()->setValue(value);
    emit row->spinBox()->editingFinished();
}

TEST(HushwrightUI, AutoFilteringSetGivesDefaults)
{
    HushwrightUI panel;
    Qorva::OptionSet set;
    set.setBool(optionId("kAMo"), true);
    FltOption p;
    p.fade = 7;
    panel.readOptionSet(set, p);
    EXPECT_EQ(p.fade, 100);
    EXPECT_EQ(p.denoise.LumNoise, 30);
    EXPECT_EQ(p.denoise.LumSmooth, 30);
    EXPECT_EQ(p.denoise.ColorNoise, 30);
    EXPECT_EQ(p.denoise.ColorSmooth, 30);
    EXPECT_EQ(p.denoise.Microdetail, 80);
    EXPECT_EQ(p.denoise.Quality, 6);
    EXPECT_FALSE(p.denoise.Halftone);
    EXPECT_EQ(p.denoise.BlurRadius, 10);
    EXPECT_EQ(p.sharp.Sharpness, 0);
    EXPECT_EQ(p.sharp.Edges, 0);
    EXPECT_TRUE(p.autoMode);

    panel.applyOptionSet(set);
    const auto& ui = panel.form();
    EXPECT_TRUE(ui.chkAutoMode->isChecked());
    EXPECT_DOUBLE_EQ(ui.htBlurRadius->spinBox()->value(), 1.0);
    EXPECT_EQ(ui.LmAmountLabel->value(), 100);
}

TEST(HushwrightUI, OutOfRangeValuesFromSets)
{
    struct Case
    {
        const char* id;
        int value;
        const char* control;
        int shown;
    };
    const Case cases[] = {
        {"kMAI", 3, "rb_Low", 1},     {"kMAI", -1, "rb_Low", 1},   {"kMAI", 2, "rb_Noisy", 1},
        {"kAHB", 0, "halfSizeBox", 1}, {"kAHB", 20, "halfSizeBox", 20}, {"kALN", 140, "LmNoiseLabel", 100},
    };
    for (const Case& c : cases) {
        HushwrightUI panel;
        panel.setParams([] {
            FltOption p;
            p.curAImode = 1;
            return p;
        }());
        Qorva::OptionSet set;
        set.setInt(optionId(c.id), c.value);
        panel.applyOptionSet(set);
        if (auto* b = panel.findChild<QRadioButton*>(c.control)) {
            EXPECT_TRUE(b->isChecked()) << c.id << " " << c.value;
            FltOption p;
            panel.getParams(p);
            EXPECT_EQ(p.curAImode, b == panel.form().rb_Low ? 0 : 2) << c.id << " " << c.value;
        } else {
            EXPECT_EQ(panel.findChild<QorvaParam*>(c.control)->value(), c.shown) << c.id << " " << c.value;
        }
    }
}

TEST(HushwrightUI, HandSetLevelsEndAutoMode)
{
    struct Case
    {
        const char* row;
        bool autoStays;
    };
    const Case cases[] = {{"CrSmoothLabel", false}, {"CrNoiseLabel", false}, {"LmNoiseLabel", false},
                          {"LmSmoothLabel", false}, {"BlurLerpLabel", true},  {"LmAmountLabel", true}};
    for (const Case& c : cases) {
        HushwrightUI panel;
        Qorva::OptionSet set;
        set.setBool(optionId("kAMo"), true);
        panel.applyOptionSet(set);
        QSignalSpy changed(&panel, &HushwrightUI::valueChanged);
        typeInto(panel.findChild<QorvaParam*>(c.row), 55);
        EXPECT_EQ(changed.count(), 1) << c.row;
        EXPECT_EQ(panel.form().chkAutoMode->isChecked(), c.autoStays) << c.row;
    }
}

TEST(HushwrightUI, SignalsOfUserAndProgram)
{
    HushwrightUI panel;
    QSignalSpy changed(&panel, &HushwrightUI::valueChanged);
    QSignalSpy blend(&panel, &HushwrightUI::blendChanged);

    panel.form().rb_Hard->click();
    EXPECT_EQ(changed.count(), 1);
    FltOption p;
    panel.getParams(p);
    EXPECT_EQ(p.curAImode, 1);

    typeInto(panel.form().p_blend, 40);
    EXPECT_EQ(blend.count(), 1);
    EXPECT_EQ(changed.count(), 1) << "the blend row reports only through blendChanged";

    FltOption other;
    other.curAImode = 2;
    other.blend = 70;
    other.denoise.LumNoise = 12;
    other.denoise.Halftone = true;
    other.usePost = true;
    panel.setParams(other);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(blend.count(), 1);
    EXPECT_TRUE(panel.form().rb_Noisy->isChecked());
    EXPECT_FALSE(panel.form().rb_Hard->isChecked());
}

TEST(HushwrightUI, OptionSetRoundTrip)
{
    HushwrightUI panel;
    FltOption want;
    want.curAImode = 2;
    want.usePost = true;
    want.postSharpen = 33;
    want.postEdges = 44;
    want.autoMode = true;
    want.fade = 61;
    want.denoise = {11, 12, 13, 14, 15, true, 37, 2, 9};
    want.sharp.Sharpness = 21;
    want.sharp.Edges = 22;
    want.blend = 50;
    panel.setParams(want);
    panel.setUseOldAlgorithm(true);

    Qorva::OptionSet set;
    panel.writeOptionSet(set);
    EXPECT_EQ(set.text(optionId("kMNo"), "absent"), "absent");
    ASSERT_EQ(set.options.size(), 18);
    EXPECT_EQ(set.options.front().first, optionId("kMAI"));
    EXPECT_EQ(set.options.back().first, optionId("aBwS"));

    HushwrightUI fresh;
    fresh.setAIMode(false);
    FltOption got;
    fresh.readOptionSet(set, got);
    EXPECT_EQ(got.currMode, 1) << "the engine comes from the panel reading the set";
    EXPECT_FALSE(got.oldAlgorithm) << "the older-algorithm flag comes from the reading panel";
    got.currMode = want.currMode;
    got.oldAlgorithm = want.oldAlgorithm;
    EXPECT_EQ(got.curAImode, want.curAImode);
    EXPECT_EQ(got.usePost, want.usePost);
    EXPECT_EQ(got.postSharpen, want.postSharpen);
    EXPECT_EQ(got.postEdges, want.postEdges);
    EXPECT_EQ(got.autoMode, want.autoMode);
    EXPECT_EQ(got.fade, want.fade);
    EXPECT_TRUE(got.denoise == want.denoise);
    EXPECT_EQ(got.sharp.Sharpness, want.sharp.Sharpness);
    EXPECT_EQ(got.sharp.Edges, want.sharp.Edges);
    EXPECT_EQ(got.blend, want.blend);
}

TEST(HushwrightUI, EngineSwitchShowsOneGroup)
{
    HushwrightUI panel;
    panel.show();
    panel.setAIMode(false);
    EXPECT_TRUE(panel.form().gr_AI->isHidden());
    EXPECT_FALSE(panel.form().gr_Old->isHidden());
    panel.setAIMode(true);
    EXPECT_FALSE(panel.form().gr_AI->isHidden());
    EXPECT_TRUE(panel.form().gr_Old->isHidden());
    panel.setUseOldAlgorithm(true);
    EXPECT_TRUE(panel.useOldAlgorithm());
    EXPECT_TRUE(panel.form().halfSizeBox->isHidden());
}

} // namespace
