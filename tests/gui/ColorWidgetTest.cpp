// The colour swatch, the colour-dialog hooks and the colour button: driven with mouse events,
// fake hooks and drops, checked by their signals and their pixels.
#include "gui/ColorWidget.h"

#include "KitTestSettings.h"
#include "RecordingStyle.h"
#include "WidgetTestSupport.h"
#include "cmm/DragAndDropColorExchange.h"
#include "gui/ColorButton.h"
#include "gui/ColorDialog.h"
#include "gui/ColorDialogHooks.h"
#include "gui/StyleFactory.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qorva::GUI;
using Qorva::DataStorage::ColorExchange;

// Replaces both hooks for a test and counts the calls; put back afterwards.
struct FakeHooks {
    FakeHooks()
    {
        instance = this;
        colorButtonDialogHook = colorWidgetDialogHook = &FakeHooks::hook;
    }
    ~FakeHooks()
    {
        colorButtonDialogHook = colorWidgetDialogHook = saved;
        instance = nullptr;
    }
    static void hook(const ColorExchange& color, QObject* receiver, const QString& title)
    {
        ++instance->calls;
        instance->lastColor = color.toQColor();
        instance->lastTitle = title;
        if (instance->answer)
            QMetaObject::invokeMethod(receiver, "onColorSelected", Q_ARG(Qorva::DataStorage::ColorExchange, *instance->answer));
    }
    static inline FakeHooks* instance = nullptr;
    ColorDialogHook saved = colorButtonDialogHook;
    int calls = 0;
    QColor lastColor;
    QString lastTitle;
    std::unique_ptr<ColorExchange> answer;
};

// Restores the hooks a test changed through the program's own installer.
struct HookGuard {
    ~HookGuard()
    {
        colorButtonDialogHook = button;
        colorWidgetDialogHook = widget;
    }
    ColorDialogHook button = colorButtonDialogHook;
    ColorDialogHook widget = colorWidgetDialogHook;
};

void click(QWidget* w, Qt::MouseButton button, QPoint pos = QPoint(5, 5))
{
    GuiTest::mouse(w, QEvent::MouseButtonPress, pos, button, button);
    GuiTest::mouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

void doubleClick(QWidget* w)
{
    click(w, Qt::LeftButton);
    GuiTest::mouse(w, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    GuiTest::mouse(w, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
}

class Swatch : public ::testing::Test
{
protected:
    Swatch()
    {
        swatch.resize(20, 20);
        swatch.setStyle(style.get());
    }
    void fill(const QColor& c) { swatch.setColor(ColorExchange(c)); }

    std::unique_ptr<QStyle> style { Qorva::Style::createStyle("ModernDarkShadow") };
    ColorWidget swatch;
    QSignalSpy changedSpy { &swatch, &ColorWidget::colorChanged };
    QSignalSpy selectedSpy { &swatch, &ColorWidget::colorSelected };
    QSignalSpy droppedSpy { &swatch, &ColorWidget::colorDropped };
    QSignalSpy idSpy { &swatch, &ColorWidget::changed };
};

TEST_F(Swatch, RightClickEmptiesOnlyAFullSwatchAndOnlyWhenReleasedInside)
{
    click(&swatch, Qt::RightButton);
    EXPECT_EQ(droppedSpy.count(), 0) << "empty from the start";
    fill(Qt::red);
    GuiTest::mouse(&swatch, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    GuiTest::mouse(&swatch, QEvent::MouseButtonRelease, QPoint(40, 5), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(droppedSpy.count(), 0) << "released outside";
    EXPECT_FALSE(swatch.isEmpty());
    click(&swatch, Qt::RightButton);
    EXPECT_EQ(droppedSpy.count(), 1);
    EXPECT_TRUE(swatch.isEmpty());
    EXPECT_EQ(swatch.color().toQColor(), QColor(Qt::red)) << "an emptied swatch keeps its value";
    click(&swatch, Qt::RightButton);
    EXPECT_EQ(droppedSpy.count(), 1);
}

TEST_F(Swatch, SameColourIsSilentWhileFullAndTakenAgainOnceEmptied)
{
    fill(Qt::blue);
    ASSERT_EQ(changedSpy.count(), 1);
    fill(Qt::blue);
    EXPECT_EQ(changedSpy.count(), 1);
    swatch.setColor(ColorExchange(QColor(0, 0, 255, 100)));
    EXPECT_EQ(changedSpy.count(), 1) << "a difference in alpha alone is not taken";
    swatch.clearColor();
    fill(Qt::blue);
    EXPECT_EQ(changedSpy.count(), 2);
    EXPECT_FALSE(swatch.isEmpty());
}

TEST_F(Swatch, ChangedCarriesTheIdOnlyWhenItIsNotNegative)
{
    fill(Qt::red);
    swatch.clearColor();
    EXPECT_EQ(idSpy.count(), 0);
    swatch.setId(0);
    fill(Qt::red);
    swatch.clearColor();
    ASSERT_EQ(idSpy.count(), 2);
    EXPECT_EQ(idSpy.at(0).at(0).toInt(), 0);
}

TEST_F(Swatch, TheDialogsTransparentValueChangesNothing)
{
    FakeHooks hooks;
    fill(Qt::green);
    changedSpy.clear();
    hooks.answer = std::make_unique<ColorExchange>(QColor(Qt::transparent));
    doubleClick(&swatch);
    QCoreApplication::processEvents();
    ASSERT_EQ(hooks.calls, 1) << "click mode 1 opens the dialog on a double click";
    EXPECT_EQ(hooks.lastColor, QColor(Qt::green));
    EXPECT_EQ(hooks.lastTitle, "Select Color");
    EXPECT_EQ(changedSpy.count(), 0);
    EXPECT_EQ(swatch.color().toQColor(), QColor(Qt::green));

    // Any other value, also the current one, is reported as selected and changed.
    selectedSpy.clear();
    hooks.answer = std::make_unique<ColorExchange>(QColor(Qt::green));
    doubleClick(&swatch);
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedSpy.count(), 2) << "the press of the double click selects, then the dialog";
    EXPECT_EQ(changedSpy.count(), 1);
}

TEST_F(Swatch, ClickModesDecideWhatTheLeftButtonDoes)
{
    FakeHooks hooks;
    struct Case {
        int mode;
        int selectedOnPress;
        int dialogOnRelease;
        int dialogOnDoubleClick;
    };
    fill(Qt::red);
    for (const Case& c : { Case { 0, 0, 1, 0 }, Case { 1, 1, 0, 1 }, Case { 2, 1, 0, 0 } }) {
        swatch.setClickMode(c.mode);
        hooks.calls = 0;
        selectedSpy.clear();
        click(&swatch, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(selectedSpy.count(), c.selectedOnPress) << "mode " << c.mode;
        EXPECT_EQ(hooks.calls, c.dialogOnRelease) << "mode " << c.mode;
        hooks.calls = 0;
        GuiTest::mouse(&swatch, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(hooks.calls, c.dialogOnDoubleClick) << "mode " << c.mode;
    }
    swatch.clearColor();
    swatch.setClickMode(2);
    selectedSpy.clear();
    click(&swatch, Qt::LeftButton);
    EXPECT_EQ(selectedSpy.count(), 0) << "an empty swatch selects nothing";
}

// Mime data that names the colour format but is no colour of the program.
class ForeignColourData : public QMimeData
{
public:
    bool hasFormat(const QString& type) const override
    {
        return type == Qorva::DataStorage::DragAndDropColorExchange::MimeType || QMimeData::hasFormat(type);
    }
};

bool sendDrop(QWidget* w, QMimeData* data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    return true;
}

TEST_F(Swatch, DropsOfProgramColoursOnly)
{
    Qorva::DataStorage::DragAndDropColorExchange colour(ColorExchange(QColor(10, 200, 30)));
    EXPECT_TRUE(sendDrop(&swatch, &colour));
    EXPECT_EQ(swatch.color().toQColor(), QColor(10, 200, 30));
    EXPECT_EQ(changedSpy.count(), 1);
    EXPECT_EQ(selectedSpy.count(), 0) << "a drop is no selection";

    ForeignColourData foreign;
    EXPECT_TRUE(sendDrop(&swatch, &foreign)) << "accepted on entry by its format";
    EXPECT_EQ(swatch.color().toQColor(), QColor(10, 200, 30));
    QMimeData text;
    text.setText("red");
    EXPECT_FALSE(sendDrop(&swatch, &text));
}

TEST_F(Swatch, ADisabledSwatchIgnoresTheMouseTakesDropsAndPaintsGrey)
{
    fill(QColor(200, 100, 50));
    swatch.setEnabled(false);
    click(&swatch, Qt::RightButton);
    click(&swatch, Qt::LeftButton);
    EXPECT_FALSE(swatch.isEmpty());
    EXPECT_EQ(selectedSpy.count(), 0);
    const int grey = (11 * 200 + 16 * 100 + 5 * 50) / 32;
    EXPECT_EQ(swatch.grab().toImage().pixelColor(10, 10), QColor(grey, grey, grey));

    // Qt gives a disabled widget no drag events: the drop reaches the swatch through its window.
    QWidget window;
    swatch.setParent(&window);
    swatch.move(30, 40);
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Qorva::DataStorage::DragAndDropColorExchange colour(ColorExchange(QColor(0, 0, 255)));
    const QPoint over(35, 45);
    QDragEnterEvent enter(over, Qt::CopyAction, &colour, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(over, Qt::CopyAction, &colour, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &drop);
    EXPECT_EQ(swatch.color().toQColor(), QColor(0, 0, 255));
    QDropEvent beside(QPoint(5, 5), Qt::CopyAction, &colour, Qt::LeftButton, Qt::NoModifier);
    swatch.setColor(ColorExchange(QColor(Qt::red)));
    QApplication::sendEvent(window.windowHandle(), &beside);
    EXPECT_EQ(swatch.color().toQColor(), QColor(Qt::red)) << "a drop beside the swatch";
    swatch.setParent(nullptr);
}

TEST_F(Swatch, PaintsFrameInnerLineAndColour)
{
    fill(QColor(200, 100, 50));
    const QImage image = swatch.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(131, 130, 129)) << "frame";
    EXPECT_EQ(image.pixelColor(19, 19), QColor(131, 130, 129));
    EXPECT_EQ(image.pixelColor(1, 1), swatch.palette().color(QPalette::Window)) << "inner line";
    EXPECT_EQ(image.pixelColor(2, 2), QColor(200, 100, 50)) << "an sRGB screen shows the value unchanged";
    EXPECT_EQ(image.pixelColor(17, 17), QColor(200, 100, 50));

    SwatchFrame invisible = defaultSwatchFrame();
    invisible.color = QColor(0, 0, 0, 0);
    invisible.width = 3;
    swatch.setFrameStyle(invisible);
    EXPECT_EQ(swatch.frameStyle().width, 0);
    EXPECT_EQ(swatch.grab().toImage().pixelColor(0, 0), QColor(200, 100, 50)) << "no frame at all";

    swatch.clearColor();
    const QColor empty = swatch.grab().toImage().pixelColor(0, 0);
    EXPECT_TRUE(empty == QColor(255, 255, 255) || empty == QColor(204, 204, 204)) << "the empty-colour pattern";
}

TEST_F(Swatch, OffersItsColourToTheEyedropper)
{
    fill(Qt::cyan);
    swatch.clearColor();
    auto* exchanger = qobject_cast<IColorExchanger*>(static_cast<QObject*>(&swatch));
    ASSERT_NE(exchanger, nullptr);
    EXPECT_TRUE(swatch.inherits("IColorExchanger"));
    ColorExchange out(QColor(Qt::black));
    EXPECT_TRUE(exchanger->colorAt(100, 100, out));
    EXPECT_EQ(out.toQColor(), QColor(Qt::cyan)) << "also from an emptied swatch";
}

TEST(ColorButton, AlphaIsDroppedAndTheSameColourIsSilent)
{
    colorButton button;
    QSignalSpy spy(&button, &colorButton::valueChanged);
    button.setColor(int(0x80FF0000u));
    EXPECT_EQ(button.color(), QColor(255, 0, 0, 255));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(uint(spy.at(0).at(0).toInt()), 0xFFFF0000u);
    button.setColor(int(0x80FF0000u));
    EXPECT_EQ(spy.count(), 1);

    button.setAlphaEnabled(true);
    button.setColor(int(0x80FF0000u));
    EXPECT_EQ(button.color().alpha(), 128);

    button.blockSignals(true);
    button.setColor(QColor(Qt::blue));
    button.blockSignals(false);
    EXPECT_EQ(button.color(), QColor(Qt::blue));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(button.displayColor(), QColor(Qt::blue));

    button.setColor(QColor());
    EXPECT_EQ(button.displayColor(), QColor(Qt::blue)) << "an invalid colour keeps the shown one";
}

TEST(ColorButton, APlainFrameButtonPaintsItsColour)
{
    colorButton button;
    button.setPlainFrame(true);
    button.resize(40, 24);
    button.setColor(QColor(230, 60, 60));
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 12), QColor(230, 60, 60));
    EXPECT_EQ(button.grab().toImage().pixelColor(0, 0), QColor(Qt::darkGray)) << "the outer frame";
    button.setEnabled(false);
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 12), button.palette().color(QPalette::Window));
}

TEST(ColorButton, TheStyleDrawsItFromItsOption)
{
    GuiTest::RecordingStyle style;
    colorButton button;
    button.setStyle(&style);
    button.resize(30, 20);
    button.setColor(int(0xC80A141Eu));
    std::vector<ColorButtonStyleOption> seen;
    style.onCustom = [&seen](int element, const QStyleOption* option) {
        if (element == int(Qorva::Style::CE_ColorButton))
            if (auto* o = qstyleoption_cast<const ColorButtonStyleOption*>(option))
                seen.push_back(*o);
    };
    button.grab();
    button.setAnimated(true);
    button.grab();
    button.setAnimated(false);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].swatchRect, button.contentsRect());
    EXPECT_EQ(seen[0].color, QColor(10, 20, 30, 255)) << "alpha is dropped without alphaEnabled";
    EXPECT_EQ(seen[0].alpha, 255);
    EXPECT_FALSE(seen[0].animatedFrame);
    EXPECT_TRUE(seen[1].animatedFrame);
    EXPECT_EQ(seen[1].framePen.dashPattern(), (QVector<qreal> { 3, 3 }));
}

TEST(ColorButton, DialogModesAndTheEnabledState)
{
    FakeHooks hooks;
    colorButton button;
    button.setColor(QColor(1, 2, 3));
    button.setDialogMode(1);
    button.setDialogMode(0);
    button.click();
    EXPECT_EQ(hooks.calls, 1) << "exactly one click connection after 0, 1, 0";
    EXPECT_EQ(hooks.lastColor, QColor(1, 2, 3));

    button.setDialogMode(1);
    button.click();
    EXPECT_EQ(hooks.calls, 1);
    QSignalSpy dbl(&button, &colorButton::mouseDblClickEvent);
    GuiTest::mouse(&button, QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(hooks.calls, 2);
    EXPECT_EQ(dbl.count(), 1);

    button.setEnabled(false);
    button.showDialog();
    GuiTest::mouse(&button, QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(hooks.calls, 2);
}

TEST(ColorButton, TheDialogsAnswerBecomesTheColourUnlessTransparent)
{
    FakeHooks hooks;
    colorButton button;
    QSignalSpy spy(&button, &colorButton::valueChanged);
    hooks.answer = std::make_unique<ColorExchange>(QColor(Qt::transparent));
    button.showDialog();
    EXPECT_EQ(spy.count(), 0);
    hooks.answer = std::make_unique<ColorExchange>(QColor(4, 5, 6));
    button.showDialog();
    EXPECT_EQ(button.color(), QColor(4, 5, 6));
}

// Answers the modal dialog that the next event loop shows.
template <class Dialog, class Fn>
void answerDialog(Fn fn)
{
    QTimer::singleShot(0, [fn] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the expected dialog is open";
        fn(dialog);
    });
}

TEST(ColorDialogHooks, TheDefaultHookRunsQtsDialog)
{
    HookGuard guard;
    ColorWidget swatch;
    swatch.setColor(ColorExchange(QColor(Qt::red)));
    QSignalSpy selected(&swatch, &ColorWidget::colorSelected);
    answerDialog<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(0, 0, 255));
        d->accept();
    });
    colorWidgetDialogHook(swatch.color(), &swatch, "Pick");
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<ColorExchange>().toQColor(), QColor(0, 0, 255));
    answerDialog<QColorDialog>([](QColorDialog* d) { d->reject(); });
    colorWidgetDialogHook(swatch.color(), &swatch, "Pick");
    EXPECT_EQ(selected.count(), 1);
}

TEST(ColorDialogHooks, AfterInstallBothHooksOpenTheProgramsDialog)
{
    HookGuard guard;
    GuiTest::KitTestSettings settings;
    ColorDialog::InstallAsDefault();

    ColorWidget swatch;
    swatch.setColor(ColorExchange(QColor(Qt::red)));
    QSignalSpy selected(&swatch, &ColorWidget::colorSelected);
    QString title;
    answerDialog<ColorDialog>([&title](ColorDialog* d) {
        title = d->windowTitle();
        d->accept();
    });
    colorWidgetDialogHook(swatch.color(), &swatch, "Swatch colour");
    ASSERT_EQ(selected.count(), 1) << "an accepted unchanged colour still arrives";
    EXPECT_EQ(selected.at(0).at(0).value<ColorExchange>().toQColor(), QColor(Qt::red));
    EXPECT_EQ(title, "Swatch colour");
    answerDialog<ColorDialog>([](ColorDialog* d) { d->reject(); });
    colorWidgetDialogHook(swatch.color(), &swatch, QString());
    EXPECT_EQ(selected.count(), 1) << "Cancel reports nothing";

    colorButton button;
    button.setColor(QColor(7, 8, 9));
    answerDialog<ColorDialog>([](ColorDialog* d) {
        d->hexField()->setText("102030");
        d->accept();
    });
    button.click();
    EXPECT_EQ(button.color(), QColor(0x10, 0x20, 0x30));
}

} // namespace
