// The split panel's buttons drive a fake image window: split modes, swap, backgrounds, the stored
// choices, and the buttons following the window.
#include "gui/SplitPanel.h"

#include "KitTestSettings.h"
#include "WidgetTestSupport.h"
#include "gui/ColorDialog.h"
#include "gui/SplitViewWindow.h"
#include "gui/StyleFactory.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace Qorva::GUI;

class FakeViewport : public SplitViewport
{
public:
    QColor GetBackgroundColor() const override { return background; }
    QColor background;
};

// An image window as the split panel sees it: the split state, the signals, and a log of calls.
class FakeImageWindow : public QWidget, public SplitViewWindow
{
    Q_OBJECT
public:
    void SetSplitMode(int m, int d) override
    {
        ++setModeCalls;
        const bool onlyDirection = m == mode && d != direction;
        mode = m;
        direction = d;
        if (onlyDirection)
            emit SplitDirectionChanged(d);
        else
            emit SplitModeChanged(m);
    }
    int GetSplitMode() const override { return mode; }
    int GetSplitDirection() const override { return mode ? direction : 0; }
    void SetSplitSwapped(bool s) override { swapped = s; }
    bool GetSplitSwapped() const override { return mode ? swapped : false; }
    void SetBackgroundColor(const QColor& c) override
    {
        viewport.background = c;
        ++backgroundCalls;
    }
    SplitViewport* GetMasterViewport() const override { return const_cast<FakeViewport*>(&viewport); }
    QWidget* splitWindowWidget() override { return this; }

    int mode = 0;
    int direction = 0;
    bool swapped = false;
    int setModeCalls = 0;
    int backgroundCalls = 0;
    FakeViewport viewport;

signals:
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int direction);
};

class SplitPanelTest : public ::testing::Test
{
protected:
    SplitPanelTest()
    {
        new QHBoxLayout(&toolBar);
        window.mode = 1;
    }
    void build(const QString& group = QString())
    {
        panel.setup(&toolBar, &window, group);
    }
    QToolButton* mode(SplitPanel::ModeButton b) const { return panel.modeMenuButton(b); }
    QToolButton* back(SplitPanel::BackgroundButton b) const { return panel.backgroundMenuButton(b); }
    bool sameIcon(QToolButton* a, QToolButton* b) const
    {
        return a->icon().pixmap(16).toImage() == b->icon().pixmap(16).toImage();
    }

    GuiTest::KitTestSettings settings;
    QWidget toolBar;
    FakeImageWindow window;
    SplitPanel panel;
};

TEST_F(SplitPanelTest, SetupAppendsThreeButtonsAndChecksTheWindowsMode)
{
    window.mode = 3;
    window.direction = 1;
    build();
    ASSERT_EQ(toolBar.layout()->count(), 3);
    EXPECT_EQ(toolBar.layout()->itemAt(0)->widget(), panel.splitModeButton());
    EXPECT_EQ(toolBar.layout()->itemAt(1)->widget(), panel.swapButton());
    EXPECT_EQ(toolBar.layout()->itemAt(2)->widget(), panel.backgroundButton());
    EXPECT_TRUE(mode(SplitPanel::Horizontal2)->isChecked());
    EXPECT_TRUE(back(SplitPanel::Grey)->isChecked());
    EXPECT_EQ(panel.swapButton()->toolTip(), "To swap views in split mode");
}

TEST_F(SplitPanelTest, ButtonsShowTheProjectsPictures)
{
    const QString previous = QApplication::style()->objectName();
    QApplication::setStyle(Qorva::Style::createStyle("ModernDarkShadow"));
    window.mode = 3;
    window.direction = 1;
    build();
    for (int b = 0; b < SplitPanel::ModeButtonCount; ++b)
        EXPECT_FALSE(mode(SplitPanel::ModeButton(b))->icon().isNull()) << "mode button " << b;
    for (int b = 0; b < SplitPanel::BackgroundButtonCount; ++b)
        EXPECT_FALSE(back(SplitPanel::BackgroundButton(b))->icon().isNull()) << "background button " << b;
    EXPECT_FALSE(panel.swapButton()->icon().isNull());
    EXPECT_TRUE(sameIcon(panel.splitModeButton(), mode(SplitPanel::Horizontal2)));
    EXPECT_TRUE(sameIcon(panel.backgroundButton(), back(SplitPanel::Grey)));
    QApplication::setStyle(QStyleFactory::create(previous));
}

TEST_F(SplitPanelTest, NothingStoredGivesTabbedUnswappedGreyAndTheDefaultCustomColour)
{
    window.mode = 2;
    window.swapped = true;
    build();
    panel.loadSettings();
    EXPECT_EQ(window.mode, 1);
    EXPECT_FALSE(window.swapped);
    EXPECT_EQ(window.viewport.background, panel.greyColor());
    EXPECT_EQ(panel.customColor(), QColor(0x1C, 0x0C, 0x58));
    EXPECT_TRUE(back(SplitPanel::Grey)->isChecked());
    EXPECT_TRUE(mode(SplitPanel::Tabs)->isChecked()) << "the window's signal moved the check";
}

TEST_F(SplitPanelTest, StoredModesAndBackgrounds)
{
    struct Case {
        int modeNum;
        int colored;
        int wantMode, wantDirection;
        QColor wantBackground;
    };
    const Case cases[] = {
        { 2, 1, 2, 0, Qt::white }, { 3, 3, 3, 0, Qt::black }, { 4, -1, 2, 1, Qt::white },
        { 5, 4, 3, 1, QColor(10, 20, 30) }, { 0, 7, 1, 1, Qt::white }, { -1, 2, 1, 1, QColor() },
        { 9, 2, 1, 1, QColor() },
    };
    build("Split");
    for (const Case& c : cases) {
        window.mode = 3;
        window.direction = 1;
        settings.setValue("Split/splitModeNum", c.modeNum);
        settings.setValue("Split/splitColored", c.colored);
        settings.setValue("Split/splitCustomColor", uint(QColor(10, 20, 30).rgba()));
        panel.loadSettings();
        EXPECT_EQ(window.mode, c.wantMode) << "splitModeNum " << c.modeNum;
        EXPECT_EQ(window.direction, c.wantDirection) << "splitModeNum " << c.modeNum;
        const QColor want = c.wantBackground.isValid() ? c.wantBackground : panel.greyColor();
        EXPECT_EQ(window.viewport.background, want) << "splitColored " << c.colored;
    }
}

TEST_F(SplitPanelTest, SaveWritesTheCheckedButtonsAndRoundTrips)
{
    build("Split");
    window.mode = 1;
    window.swapped = false;
    mode(SplitPanel::Vertical2)->click();
    EXPECT_EQ(window.mode, 3);
    EXPECT_EQ(window.direction, 0);
    panel.swapButton()->click();
    EXPECT_TRUE(window.swapped);
    back(SplitPanel::Black)->click();
    EXPECT_EQ(window.viewport.background, QColor(Qt::black));
    panel.setCustomColor(QColor(1, 2, 3));
    panel.saveSettings();
    EXPECT_EQ(settings.value("Split/splitModeNum").toInt(), 3);
    EXPECT_TRUE(settings.value("Split/splitSwapped").toBool());
    EXPECT_EQ(settings.value("Split/splitColored").toInt(), 3);
    EXPECT_EQ(settings.value("Split/splitCustomColor").toUInt(), 0xff010203u);
    EXPECT_TRUE(sameIcon(panel.backgroundButton(), back(SplitPanel::Black)));

    window.mode = 1;
    window.swapped = false;
    panel.loadSettings();
    EXPECT_EQ(window.mode, 3);
    EXPECT_TRUE(window.swapped);
    EXPECT_EQ(window.viewport.background, QColor(Qt::black));
    EXPECT_EQ(panel.customColor(), QColor(1, 2, 3));
}

TEST_F(SplitPanelTest, SaveBeforeSetupWritesNothing)
{
    panel.saveSettings();
    EXPECT_TRUE(settings.keys(QString()).isEmpty());
}

TEST_F(SplitPanelTest, SwapDoesNothingWithoutASplit)
{
    build();
    window.mode = 0;
    panel.swapButton()->click();
    EXPECT_FALSE(window.swapped);
}

TEST_F(SplitPanelTest, ButtonsFollowTheWindow)
{
    build();
    window.SetSplitMode(2, 1);
    EXPECT_TRUE(mode(SplitPanel::Horizontal1)->isChecked());
    EXPECT_TRUE(sameIcon(panel.splitModeButton(), mode(SplitPanel::Horizontal1)));
    window.SetSplitMode(2, 0);
    EXPECT_TRUE(mode(SplitPanel::Vertical1)->isChecked()) << "a change of direction only";
    window.SetSplitMode(0, 0);
    EXPECT_TRUE(mode(SplitPanel::Tabs)->isChecked());
    EXPECT_TRUE(sameIcon(panel.splitModeButton(), mode(SplitPanel::Tabs)));
}

TEST_F(SplitPanelTest, CustomColourFollowsTheCheckedButton)
{
    build();
    panel.setCustomColor(QColor(9, 9, 9));
    EXPECT_EQ(window.backgroundCalls, 0) << "the custom button is not checked";
    back(SplitPanel::Custom)->setChecked(true);
    panel.setCustomColor(QColor(7, 7, 7));
    EXPECT_EQ(window.viewport.background, QColor(7, 7, 7));
    EXPECT_EQ(back(SplitPanel::Custom)->palette().color(QPalette::Button), QColor(7, 7, 7));
}

// Closes the colour dialog that the next modal loop shows, with OK after setting a colour or
// with Cancel.
void answerColorDialog(const QString& hex)
{
    QTimer::singleShot(0, [hex] {
        auto* dialog = qobject_cast<ColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (hex.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->hexField()->setText(hex);
        dialog->accept();
    });
}

TEST_F(SplitPanelTest, ACancelledCustomColourRechecksTheMatchingButton)
{
    build();
    back(SplitPanel::Black)->click();
    answerColorDialog(QString());
    back(SplitPanel::Custom)->click();
    EXPECT_TRUE(back(SplitPanel::Black)->isChecked());
    EXPECT_EQ(window.viewport.background, QColor(Qt::black));
    EXPECT_EQ(panel.customColor(), QColor(0x1C, 0x0C, 0x58));

    answerColorDialog("00FF80");
    back(SplitPanel::Custom)->click();
    EXPECT_TRUE(back(SplitPanel::Custom)->isChecked());
    EXPECT_EQ(panel.customColor(), QColor(0, 255, 128));
    EXPECT_EQ(window.viewport.background, QColor(0, 255, 128));
}

// Picks the entry of that text in the context menu that the next event loop shows.
void chooseMenuEntry(const QString& text)
{
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == text)
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

TEST_F(SplitPanelTest, TheCustomColourMenu)
{
    build();
    panel.setCustomColor(QColor(5, 6, 7));
    chooseMenuEntry("Set custom color");
    panel.customColorMenuExec(QPoint(10, 10));
    EXPECT_TRUE(back(SplitPanel::Custom)->isChecked());
    EXPECT_EQ(window.viewport.background, QColor(5, 6, 7));
    chooseMenuEntry("Reset to default");
    panel.customColorMenuExec(QPoint(10, 10));
    EXPECT_EQ(panel.customColor(), QColor(0x1C, 0x0C, 0x58));
    EXPECT_EQ(window.viewport.background, QColor(0x1C, 0x0C, 0x58)) << "the custom button is checked";
}

TEST_F(SplitPanelTest, ARightPressOpensTheMenuLikeALeftClick)
{
    build();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = panel.splitModeMenu()->isVisible();
        panel.splitModeMenu()->close();
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(panel.splitModeButton(), &press);
    EXPECT_TRUE(shown);
}

} // namespace

#include "SplitPanelTest.moc"
