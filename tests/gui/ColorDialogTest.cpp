// The program's colour dialog: colour models, the web-colour field, the hue field, custom cells,
// history in the settings, placement and the eyedropper, driven as a user does.
#include "gui/ColorDialog.h"

#include "KitTestSettings.h"
#include "ComponentRowInput.h"
#include "WidgetTestSupport.h"
#include "gui/ColorDialogHooks.h"
#include "gui/ColorSet.h"
#include "gui/ColorWidget.h"
#include "gui/PopupDialog.h"
#include "gui/SliderAndSpinBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QDesktopWidget>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace Qorva::GUI;
using Qorva::DataStorage::ColorExchange;

class ColorDialogTest : public ::testing::Test
{
protected:
    QColor currentOf(const ColorDialog& d) const { return d.currentColor().toQColor(); }
    std::vector<int> rowValues(const ColorDialog& d) const
    {
        std::vector<int> v;
        for (int i = 0; i < 4; ++i)
            if (d.row(i)->isVisibleTo(&d))
                v.push_back(d.row(i)->value());
        return v;
    }

    GuiTest::KitTestSettings settings;
};

TEST_F(ColorDialogTest, ModelsShowTheSameColour)
{
    ColorDialog d;
    d.setCurrentColor(ColorExchange(QColor(255, 0, 0)));
    EXPECT_EQ(d.mode(), ColorDialog::RGB);
    EXPECT_EQ(rowValues(d), (std::vector<int> { 255, 0, 0 }));
    d.modeAction(ColorDialog::HSL)->trigger();
    EXPECT_EQ(d.mode(), ColorDialog::HSL);
    EXPECT_EQ(rowValues(d), (std::vector<int> { 0, 100, 50 })) << "H 0, S 100, L as a percentage";
    QMetaObject::invokeMethod(&d, "setColorModeLAB", Q_ARG(bool, false));
    EXPECT_EQ(d.mode(), ColorDialog::HSL) << "a switch with false changes nothing";
    d.modeAction(ColorDialog::LAB)->trigger();
    const std::vector<int> lab = rowValues(d);
    ASSERT_EQ(lab.size(), 3u);
    EXPECT_NEAR(lab[0], 54, 1);
    EXPECT_GT(lab[1], 60);
    EXPECT_GT(lab[2], 50);
    d.modeAction(ColorDialog::GRAY)->trigger();
    EXPECT_EQ(rowValues(d).size(), 1u);
    d.modeAction(ColorDialog::CMYK)->trigger();
    EXPECT_EQ(rowValues(d).size(), 4u);
    EXPECT_EQ(currentOf(d), QColor(255, 0, 0)) << "switching keeps the colour";
}

TEST_F(ColorDialogTest, TheFrameCarriesTheModelMenuAndTheTitleBand)
{
    ColorDialog d;
    ASSERT_NE(d.titleMenuButton(), nullptr);
    QMenu* menu = d.titleMenuButton()->menu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList { "RGB", "Lab", "HSL", "Grayscale", "CMYK" }));
    EXPECT_TRUE(d.modeAction(ColorDialog::RGB)->isChecked());
    EXPECT_EQ(d.layout()->contentsMargins().top(), 5 + FileOptionsDialog::BandHeight);
    EXPECT_EQ(d.objectName(), "ColorDialog");
}

TEST_F(ColorDialogTest, APopupThatOpensTheDialogStaysOpenMeanwhile)
{
    PopupDialog popup;
    auto* swatch = new QWidget(&popup);
    {
        ColorDialog d(nullptr, swatch);
        EXPECT_TRUE(popup.property("IgnoreAll").toBool());
    }
    EXPECT_FALSE(popup.property("IgnoreAll").isValid());
}

TEST_F(ColorDialogTest, RowEditsMakeTheColourAndRefreshTheRest)
{
    ColorDialog d;
    d.setCurrentColor(ColorExchange(QColor(0, 0, 0)));
    GuiTest::enterRowValue(d.row(1), 200);
    EXPECT_EQ(currentOf(d), QColor(0, 200, 0));
    EXPECT_EQ(d.hexField()->text(), "00C800");
    EXPECT_EQ(d.historyLabel(0)->color().toQColor(), QColor(0, 200, 0)) << "the current swatch";
    d.modeAction(ColorDialog::HSL)->trigger();
    GuiTest::enterRowValue(d.row(0), 240);
    GuiTest::enterRowValue(d.row(1), 100);
    GuiTest::enterRowValue(d.row(2), 50);
    EXPECT_EQ(currentOf(d).rgb(), QColor::fromHsl(240, 255, 127).rgb());
}

TEST_F(ColorDialogTest, EditsInLabGreyAndCmykKeepTheirModel)
{
    ColorDialog d;
    d.setCurrentColor(ColorExchange(QColor(200, 40, 40)));
    d.modeAction(ColorDialog::GRAY)->trigger();
    GuiTest::enterRowValue(d.row(2), 100);
    EXPECT_EQ(d.currentColor().model, 1);
    EXPECT_FLOAT_EQ(d.currentColor().components[0], 1.0f);
    EXPECT_EQ(d.hexField()->text(), "FFFFFF");

    d.modeAction(ColorDialog::CMYK)->trigger();
    GuiTest::enterRowValue(d.row(0), 100);
    EXPECT_EQ(d.currentColor().model, 3);
    EXPECT_FLOAT_EQ(d.currentColor().components[0], 1.0f);
    const QColor cyanish = currentOf(d);
    EXPECT_GT(cyanish.blue(), cyanish.red()) << "cyan ink takes the red away";

    d.modeAction(ColorDialog::LAB)->trigger();
    GuiTest::enterRowValue(d.row(0), 0);
    EXPECT_EQ(d.currentColor().model, 4);
    GuiTest::enterRowValue(d.row(1), 0);
    GuiTest::enterRowValue(d.row(2), 0);
    EXPECT_FLOAT_EQ(d.currentColor().components[1], 128 / 255.0f) << "a = 0";
    EXPECT_EQ(d.hexField()->text(), "000000");
}

TEST_F(ColorDialogTest, TheWebColourField)
{
    ColorDialog d;
    d.setCurrentColor(ColorExchange(QColor(1, 2, 3)));
    EXPECT_EQ(d.hexField()->text(), "010203");
    d.hexField()->setText("FF8000");
    EXPECT_EQ(currentOf(d), QColor(255, 128, 0));
    EXPECT_EQ(rowValues(d), (std::vector<int> { 255, 128, 0 }));
    d.hexField()->setText("");
    EXPECT_EQ(currentOf(d), QColor(255, 128, 0)) << "an empty field leaves the colour";
}

TEST_F(ColorDialogTest, TheHueFieldsEdges)
{
    ColorDialog d;
    d.setCurrentColor(ColorExchange(QColor(Qt::white)));
    ColorPicker* field = d.colorPicker();
    const QRect cr = field->contentsRect();
    ASSERT_EQ(cr.size(), QSize(220, 220));
    struct Case {
        QPoint at;
        int hue, sat;
    };
    for (const Case& c : { Case { QPoint(cr.left(), cr.top()), 0, 255 }, Case { QPoint(cr.right(), cr.top()), 359, 255 },
                           Case { QPoint(cr.right(), cr.bottom()), 359, 0 }, Case { QPoint(cr.left() - 5, cr.bottom() + 9), 0, 0 } }) {
        GuiTest::press(field, c.at);
        EXPECT_EQ(field->hue(), c.hue) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(field->sat(), c.sat) << c.at.x() << "," << c.at.y();
    }
    GuiTest::press(field, QPoint(cr.left(), cr.top()));
    int h = 0, s = 0, v = 0;
    currentOf(d).getHsv(&h, &s, &v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, d.luminancePicker()->value());
}

TEST_F(ColorDialogTest, PaintsTheFieldTheStripAndTheSwatches)
{
    ColorDialog d;
    d.setCurrentColor(ColorExchange(QColor(30, 90, 150)));
    ColorPicker* field = d.colorPicker();
    const QRect cr = field->contentsRect();
    const QImage picture = field->grab().toImage();
    // Value 200 throughout; the right edge has come round to red again.
    EXPECT_EQ(picture.pixelColor(cr.left(), cr.top() + 20).rgb(), QColor::fromHsv(0, 255 - 20 * 255 / 219, 200).rgb());
    EXPECT_EQ(picture.pixelColor(cr.right(), cr.top() + 20).rgb(), QColor::fromHsv(0, 255 - 20 * 255 / 219, 200).rgb());
    EXPECT_EQ(picture.pixelColor(cr.left() + 73, cr.bottom()).rgb(), QColor(200, 200, 200).rgb()) << "no saturation";
    EXPECT_EQ(picture.pixelColor(cr.left() + 73, cr.top()).rgb(), QColor::fromHsv(120, 255, 200).rgb());

    ColorLuminancePicker* strip = d.luminancePicker();
    const QImage bar = strip->grab().toImage();
    int h = 0, s = 0, v = 0;
    QColor(30, 90, 150).getHsv(&h, &s, &v);
    EXPECT_EQ(bar.pixelColor(5, 4).rgb(), QColor::fromHsv(h, s, 255).rgb()) << "the top of the bar";
    EXPECT_EQ(bar.pixelColor(5, strip->height() - 5).rgb(), QColor::fromHsv(h, s, 0).rgb()) << "its bottom";

    EXPECT_EQ(d.historyLabel(0)->grab().toImage().pixelColor(27, 27), QColor(30, 90, 150));
    d.addToCustomButton()->click();
    EXPECT_EQ(d.cell(0)->grab().toImage().pixelColor(9, 9), QColor(30, 90, 150));
}

TEST_F(ColorDialogTest, TheValueStripsEnds)
{
    ColorDialog d;
    ColorLuminancePicker* strip = d.luminancePicker();
    ASSERT_EQ(strip->height(), 228);
    GuiTest::press(strip, QPoint(5, 4));
    EXPECT_EQ(strip->value(), 255);
    GuiTest::press(strip, QPoint(5, strip->height() - 5));
    EXPECT_EQ(strip->value(), 0);
    GuiTest::press(strip, QPoint(5, -20));
    EXPECT_EQ(strip->value(), 255) << "clamped";
    EXPECT_EQ(currentOf(d).value(), 255);
}

TEST_F(ColorDialogTest, SeventeenAddsWrapToTheFirstCell)
{
    ColorDialog d;
    for (int i = 1; i <= 17; ++i) {
        d.setCurrentColor(ColorExchange(QColor(i, 0, 0)));
        d.addToCustomButton()->click();
    }
    EXPECT_EQ(d.cell(0)->color().toQColor(), QColor(17, 0, 0));
    EXPECT_EQ(d.cell(1)->color().toQColor(), QColor(2, 0, 0));
    EXPECT_EQ(d.cell(15)->color().toQColor(), QColor(16, 0, 0));

    // A pressed cell is the next one written; its release makes its colour current.
    GuiTest::press(d.cell(9), QPoint(3, 3));
    GuiTest::release(d.cell(9), QPoint(3, 3));
    EXPECT_EQ(currentOf(d), QColor(10, 0, 0));
    d.setCurrentColor(ColorExchange(QColor(0, 99, 0)));
    d.addToCustomButton()->click();
    EXPECT_EQ(d.cell(9)->color().toQColor(), QColor(0, 99, 0));
}

TEST_F(ColorDialogTest, HistoryMovesOnlyOnOkAndCellsAreSavedEitherWay)
{
    settings.setValue("ColorDialog/LastColor", 0xFF112233u);
    settings.setValue("ColorDialog/PrelastColor", 0xFF445566u);
    {
        ColorDialog d;
        EXPECT_EQ(d.historyLabel(1)->color().toQColor(), QColor(0x11, 0x22, 0x33));
        EXPECT_EQ(d.cell(4)->color().toQColor(), QColor(Qt::white)) << "missing keys read as white";
        d.setCurrentColor(ColorExchange(QColor(Qt::red)));
        d.addToCustomButton()->click();
        d.reject();
        EXPECT_EQ(d.resultColor().toQColor().alpha(), 0) << "the transparent value";
    }
    EXPECT_EQ(settings.value("ColorDialog/LastColor").toUInt(), 0xFF112233u);
    EXPECT_EQ(settings.value("ColorDialog/PrelastColor").toUInt(), 0xFF445566u);
    EXPECT_EQ(settings.value("ColorDialog/CustomColors/0").toUInt(), 0xFFFF0000u);
    EXPECT_EQ(settings.value("ColorDialog/CustomColors/15").toUInt(), 0xFFFFFFFFu);
    {
        ColorDialog d;
        EXPECT_EQ(d.cell(0)->color().toQColor(), QColor(Qt::red));
        GuiTest::mouse(d.cell(0), QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton, Qt::RightButton);
        EXPECT_EQ(d.cell(0)->color().toQColor(), QColor(Qt::white)) << "a right click whitens the cell";
        d.setCurrentColor(ColorExchange(QColor(Qt::blue)));
        QSignalSpy spy(&d, &ColorDialog::colorSelected);
        d.accept();
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(d.resultColor().toQColor(), QColor(Qt::blue));
    }
    EXPECT_EQ(settings.value("ColorDialog/LastColor").toUInt(), 0xFF0000FFu);
    EXPECT_EQ(settings.value("ColorDialog/PrelastColor").toUInt(), 0xFF112233u);
    EXPECT_EQ(settings.value("ColorDialog/CustomColors/0").toUInt(), 0xFFFFFFFFu);
}

TEST_F(ColorDialogTest, DoubleClickingTheHistoryTakesItsColourButNotTheCurrentOne)
{
    settings.setValue("ColorDialog/PrelastColor", 0xFF445566u);
    ColorDialog d;
    d.setCurrentColor(ColorExchange(QColor(Qt::green)));
    GuiTest::mouse(d.historyLabel(0), QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(currentOf(d), QColor(Qt::green));
    GuiTest::mouse(d.historyLabel(2), QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(currentOf(d), QColor(0x44, 0x55, 0x66));
}

TEST_F(ColorDialogTest, GetColorReturnsTheChoiceOrTheTransparentValue)
{
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<ColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Background");
        d->hexField()->setText("0A0B0C");
        d->accept();
    });
    EXPECT_EQ(ColorDialog::getColor(ColorExchange(QColor(Qt::red)), nullptr, "Background").toQColor(),
              QColor(10, 11, 12));
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_TRUE(ColorDialog::getColor(ColorExchange(QColor(Qt::red)), nullptr, QString())
                    .equals(transparentColorExchange(), false));
}

TEST_F(ColorDialogTest, OpensBelowItsParentKeepingTwoPixelsFromTheScreenEdges)
{
    QWidget parent;
    const QRect area = QApplication::desktop()->availableGeometry(&parent);
    parent.setGeometry(area.right() - 40, area.bottom() - 20, 40, 20);
    parent.show();
    // Shown modally, as the program runs it; a modeless dialog is placed by its frame after this.
    ColorDialog d(nullptr, &parent);
    d.setModal(true);
    d.show();
    EXPECT_EQ(d.x(), area.right() - d.width() - 2);
    EXPECT_EQ(d.y(), area.bottom() - d.height() - 2);
    d.close();

    parent.move(area.left() + 50, area.top() + 30);
    ColorDialog below(nullptr, &parent);
    below.setModal(true);
    below.show();
    EXPECT_EQ(below.pos(), parent.mapToGlobal(QPoint(20, 20))) << "under the middle of the parent's bottom edge";
    below.close();
}

TEST_F(ColorDialogTest, TheEyedropperPicksAtTheNextReleaseAfterTheArmingOne)
{
    QWidget red;
    red.setWindowFlags(Qt::FramelessWindowHint);
    QPalette palette = red.palette();
    palette.setColor(QPalette::Window, Qt::red);
    red.setPalette(palette);
    red.setAutoFillBackground(true);
    red.setGeometry(300, 300, 60, 60);
    red.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&red));
    red.repaint();

    ColorDialog d;
    d.setCurrentColor(ColorExchange(QColor(Qt::green)));
    d.move(0, 0);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QAbstractButton* dropper = d.eyedropperButton();
    QCursor::setPos(red.geometry().center());
    QTest::mouseClick(dropper, Qt::LeftButton);
    EXPECT_TRUE(dropper->isChecked());
    EXPECT_EQ(currentOf(d), QColor(Qt::green)) << "the arming release picks nothing";

    GuiTest::mouse(&d, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(currentOf(d), QColor(255, 0, 0));
    EXPECT_FALSE(dropper->isChecked());
    EXPECT_EQ(d.hexField()->text(), "FF0000");

    // Where the platform gives no picture (no window of ours there) the colour stays.
    d.setCurrentColor(ColorExchange(QColor(Qt::green)));
    QTest::mouseClick(dropper, Qt::LeftButton);
    ASSERT_TRUE(dropper->isChecked());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.bottomRight() - QPoint(3, 3));
    GuiTest::mouse(&d, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(currentOf(d), QColor(Qt::green));
    EXPECT_FALSE(dropper->isChecked()) << "the pick is over all the same";
}

} // namespace

namespace {

using namespace Qorva::GUI;
using Qorva::DataStorage::ColorExchange;

// A colour source that offers one colour everywhere outside the dialog.
class FakeSource : public IColorSource
{
public:
    void activate() override { ++activations; }
    void deactivate() override { ++deactivations; }
    bool canPick(QPoint) override { return true; }
    void pick(ColorExchange& out, QPoint) override
    {
        ++picks;
        out = ColorExchange(QColor(7, 77, 177));
    }
    int activations = 0;
    int deactivations = 0;
    int picks = 0;
};

// Every colour dialog that exists, shown or not.
std::vector<ColorDialog*> openDialogs()
{
    std::vector<ColorDialog*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ColorDialog*>(w))
            found.push_back(d);
    return found;
}

TEST(ColorDialogModeless, WithASourceOneModelessDialogTakesOutsideColours)
{
    GuiTest::KitTestSettings settings;
    const ColorDialogHook savedButton = colorButtonDialogHook;
    const ColorDialogHook savedWidget = colorWidgetDialogHook;
    ColorDialog::InstallAsDefault();
    FakeSource source;
    {
        const auto set = ColorSet::instance();
        set->dialogHost = &source;

        QWidget other;
        other.resize(200, 100);
        auto* swatch = new ColorWidget(&other);
        swatch->setGeometry(10, 10, 30, 30);
        swatch->setColor(ColorExchange(QColor(250, 200, 10)));
        auto* plain = new QWidget(&other);
        plain->setGeometry(100, 10, 30, 30);
        other.show();

        colorWidgetDialogHook(ColorExchange(QColor(Qt::red)), swatch, "Modeless");
        colorWidgetDialogHook(ColorExchange(QColor(Qt::blue)), swatch, "Second");
        const std::vector<ColorDialog*> dialogs = openDialogs();
        ASSERT_EQ(dialogs.size(), 1u) << "a second request while one is open is ignored";
        ColorDialog* dialog = dialogs.front();
        EXPECT_EQ(source.activations, 1);
        EXPECT_TRUE(ColorDialog::modelessDialogOpen);

        // A left press on another swatch is eaten and its colour taken; on anything else the
        // source is asked.
        GuiTest::mouse(swatch, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(dialog->currentColor().toQColor(), QColor(250, 200, 10));
        GuiTest::mouse(plain, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(source.picks, 1);
        EXPECT_EQ(dialog->currentColor().toQColor(), QColor(7, 77, 177));

        // The image window's navigator keeps its input; other input is held back.
        auto* navigator = new QWidget(&other);
        navigator->setObjectName("Navigator");
        auto* inNavigator = new QWidget(navigator);
        QMouseEvent navPress(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(dialog->eventFilter(inNavigator, &navPress));
        EXPECT_EQ(source.picks, 1);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        EXPECT_TRUE(dialog->eventFilter(plain, &key));
        EXPECT_FALSE(dialog->eventFilter(dialog->hexField(), &key));

        // Hovering where the source can pick shows the eyedropper, once; entering a widget
        // takes it away again.
        QHoverEvent hover(QEvent::HoverMove, QPointF(3, 3), QPointF(2, 2));
        EXPECT_TRUE(dialog->eventFilter(plain, &hover));
        EXPECT_TRUE(dialog->eventFilter(plain, &hover));
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        QHoverEvent enter(QEvent::HoverEnter, QPointF(3, 3), QPointF(2, 2));
        dialog->eventFilter(dialog->hexField(), &enter);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "pushed once, popped once";

        QSignalSpy chosen(swatch, &ColorWidget::colorSelected);
        dialog->accept();
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).value<ColorExchange>().toQColor(), QColor(7, 77, 177));
        EXPECT_FALSE(ColorDialog::modelessDialogOpen);
        EXPECT_EQ(source.deactivations, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(openDialogs().empty()) << "the modeless dialog deletes itself when it ends";
        set->dialogHost = nullptr;
    }
    colorButtonDialogHook = savedButton;
    colorWidgetDialogHook = savedWidget;
}

} // namespace
