// Questions and messages on the dialog frame, each answered from a timer while it runs modally.
#include "gui/QorvaMessageBox.h"

#include "StyleTestSupport.h"
#include "WidgetTestSupport.h"

#include "app/ApplicationHooks.h"
#include "app/DialogHost.h"
#include "app/Product.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs the answer on the modal dialog as soon as one shows.
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer(std::move(answer))
    {
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            timer.stop();
            seen = modal;
            this->answer(modal);
        });
        timer.start();
    }
    QWidget* seen = nullptr;

private:
    QTimer timer;
    std::function<void(QWidget*)> answer;
};

QPushButton* buttonByText(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

void clickText(QWidget* dialog, const QString& text)
{
    QPushButton* button = buttonByText(dialog, text);
    ASSERT_NE(button, nullptr) << qPrintable(text);
    button->click();
}

void key(QWidget* dialog, Qt::Key k)
{
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, k);
}

QStringList visibleButtonsLeftToRight(QWidget* dialog)
{
    QList<QPushButton*> buttons;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible())
            buttons << b;
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    QStringList texts;
    for (QPushButton* b : buttons)
        texts << b->text();
    return texts;
}

// The question text and the button texts from left to right of a quit question.
struct QuitLook
{
    QString question;
    QStringList buttons;
    void read(QWidget* dialog)
    {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                question = label->text();
        buttons = visibleButtonsLeftToRight(dialog);
    }
};

class MessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousStyle = QApplication::style()->objectName();
        StyleTest::installLook("ModernDarkShadow", 1.0);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setStyle(QStyleFactory::create(previousStyle));
    }
    QString previousStyle;
};

// ---- quit question ------------------------------------------------------------------------------

struct QuitCase
{
    const char* why;
    const char* fileName;
    const char* question;
    std::function<void(QWidget*)> act;
    int result;
};

class QuitQuestion : public MessageTest, public ::testing::WithParamInterface<QuitCase>
{
};

TEST_P(QuitQuestion, AnswersWithTheButtonsValue)
{
    const QuitCase& c = GetParam();
    QuitLook look;
    ModalAnswer answer([&](QWidget* dialog) {
        look.read(dialog);
        c.act(dialog);
    });
    EXPECT_EQ(Qorva::GUI::ShowQuitDialog(nullptr, c.fileName), c.result) << c.why;
    EXPECT_EQ(look.question, c.question) << c.why;
    EXPECT_EQ(look.buttons, QStringList({ "&Don't save", "Cancel", "&Save" })) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitQuestion,
    ::testing::Values(
        QuitCase { "Enter takes the default Save", "", "Do you want to save the changes?",
                   [](QWidget* d) { key(d, Qt::Key_Return); }, 0x800 },
        QuitCase { "Don't save discards", "photo.jpg", "Do you want to save the changes to photo.jpg?",
                   [](QWidget* d) { clickText(d, "&Don't save"); }, 0x800000 },
        QuitCase { "Cancel", "photo.jpg", "Do you want to save the changes to photo.jpg?",
                   [](QWidget* d) { clickText(d, "Cancel"); }, 0x400000 },
        QuitCase { "the title-bar close button cancels", "", "Do you want to save the changes?",
                   [](QWidget* d) {
                       auto* frame = qobject_cast<Qorva::GUI::FileOptionsDialog*>(d);
                       ASSERT_NE(frame, nullptr);
                       frame->titleCloseButton()->click();
                   },
                   0x400000 },
        QuitCase { "Escape cancels", "", "Do you want to save the changes?", [](QWidget* d) { key(d, Qt::Key_Escape); },
                   0x400000 }));

TEST_F(MessageTest, QuitQuestionUnderAClassicLookIsAPlainDialog)
{
    StyleTest::installLook("QorvaStyle", 1.0);
    bool framed = true;
    ModalAnswer answer([&](QWidget* d) {
        framed = qobject_cast<Qorva::GUI::FileOptionsDialog*>(d) != nullptr;
        EXPECT_EQ(d->windowTitle(), "Attention");
        clickText(d, "&Save");
    });
    EXPECT_EQ(Qorva::GUI::ShowQuitDialog(nullptr, QString()), 0x800);
    EXPECT_FALSE(framed);
}

TEST_F(MessageTest, QuitQuestionOfThePluginAsksToApply)
{
    Qorva::setApplicationKind(1);
    QuitLook look;
    ModalAnswer answer([&](QWidget* d) {
        look.read(d);
        clickText(d, "&Apply");
    });
    const int result = Qorva::GUI::ShowQuitDialog(nullptr, QString());
    Qorva::setApplicationKind(2);
    EXPECT_EQ(result, 0x800);
    EXPECT_EQ(look.question, "Do you want to apply the changes?");
    EXPECT_EQ(look.buttons, QStringList({ "&Don't apply", "Cancel", "&Apply" }));
}

TEST_F(MessageTest, RoundedDialogIsCentredOnItsParentAndHoldsTheLayout)
{
    QWidget parent;
    parent.setGeometry(40, 30, 500, 400);
    Qorva::GUI::RoundedShadowdedDialog dialog(&parent);
    const QRect p = parent.frameGeometry();
    const QRect own = dialog.frameGeometry();
    EXPECT_EQ(dialog.pos(), QPoint((p.left() + p.right()) / 2 - (own.right() - own.left()) / 2,
                                   (p.top() + p.bottom()) / 2 - (own.bottom() - own.top()) / 2));
    EXPECT_EQ(dialog.contentLayout->contentsMargins(), QMargins(0, 27, 0, 0));
    auto* layout = new QVBoxLayout;
    auto* label = new QLabel("inside");
    layout->addWidget(label);
    dialog.setContentLayout(layout);
    EXPECT_EQ(label->parentWidget(), dialog.content);
}

// ---- yes/no question ----------------------------------------------------------------------------

struct AskCase
{
    const char* why;
    std::function<void(QWidget*)> act;
    int result;
};

class AskQuestion : public MessageTest, public ::testing::WithParamInterface<AskCase>
{
};

TEST_P(AskQuestion, ReturnsTheStandardButton)
{
    const AskCase& c = GetParam();
    QString title, text;
    ModalAnswer answer([&](QWidget* d) {
        title = d->windowTitle();
        text = d->findChild<QLabel*>("msgLabel")->text();
        c.act(d);
    });
    EXPECT_EQ(WarningDlg::Ask(nullptr, "Interrupt image processing?", "Question"), c.result) << c.why;
    EXPECT_EQ(title, "Question");
    EXPECT_EQ(text, "Interrupt image processing?");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AskQuestion,
    ::testing::Values(AskCase { "Yes", [](QWidget* d) { clickText(d, "&Yes"); }, 0x4000 },
                      AskCase { "No", [](QWidget* d) { clickText(d, "&No"); }, 0x10000 },
                      AskCase { "Escape", [](QWidget* d) { key(d, Qt::Key_Escape); }, 0 },
                      AskCase { "close button", [](QWidget* d) {
                                    static_cast<Qorva::GUI::FileOptionsDialog*>(d)->titleCloseButton()->click();
                                }, 0 }));

TEST_F(MessageTest, WarningDialogFormStartsBelowTheBand)
{
    WarningDlg dialog;
    EXPECT_EQ(dialog.objectName(), "WarningDlgClass");
    EXPECT_EQ(dialog.windowTitle(), "WarningDlg");
    EXPECT_EQ(dialog.msgLabel->text(), "Question, Warning or Message");
    EXPECT_EQ(dialog.minimumWidth(), 300);
    EXPECT_EQ(dialog.flags(), 0x1D);
    auto* row = dialog.findChild<QHBoxLayout*>("horizontalLayout");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->contentsMargins().top(), 27);
    EXPECT_EQ(dialog.buttonBox->contentsMargins(), QMargins(6, 0, 6, 0));
}

// ---- message box --------------------------------------------------------------------------------

TEST_F(MessageTest, StandardButtonsReturnTheirValue)
{
    ModalAnswer answer([](QWidget* d) {
        auto* box = qobject_cast<QorvaMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        box->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(QorvaMessageBox::warning(nullptr, "Title", "Text", QDialogButtonBox::Ok | QDialogButtonBox::Cancel), 0x400);

    ModalAnswer escape([](QWidget* d) { key(d, Qt::Key_Escape); });
    EXPECT_EQ(QorvaMessageBox::critical(nullptr, "Title", "Text", QDialogButtonBox::Ok), 0);
}

struct CustomCase
{
    const char* why;
    const char *b0, *b1, *b2;
    int defaultButton;
    QStringList shown;
    std::function<void(QWidget*)> act;
    int result;
};

class CustomButtons : public MessageTest, public ::testing::WithParamInterface<CustomCase>
{
};

TEST_P(CustomButtons, ReturnThePositionAmongTheButtonsMade)
{
    const CustomCase& c = GetParam();
    QStringList shown;
    QString defaultText;
    ModalAnswer answer([&](QWidget* d) {
        shown = visibleButtonsLeftToRight(d);
        if (auto* box = qobject_cast<QorvaMessageBox*>(d); box && box->defaultButton)
            defaultText = box->defaultButton->text();
        c.act(d);
    });
    EXPECT_EQ(QorvaMessageBox::showCustomButtons(2, nullptr, "Title", "Text", c.b0, c.b1, c.b2, c.defaultButton),
              c.result)
        << c.why;
    EXPECT_EQ(shown, c.shown) << c.why;
    if (c.defaultButton == 2 && c.shown.size() == 3) {
        EXPECT_EQ(defaultText, c.b2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CustomButtons,
    ::testing::Values(
        CustomCase { "A, empty, C: C is the second button", "A", "", "C", 0, { "A", "C" },
                     [](QWidget* d) { clickText(d, "C"); }, 1 },
        CustomCase { "first button", "A", "", "C", 0, { "A", "C" }, [](QWidget* d) { clickText(d, "A"); }, 0 },
        CustomCase { "Escape", "A", "", "C", 0, { "A", "C" }, [](QWidget* d) { key(d, Qt::Key_Escape); }, -1 },
        CustomCase { "empty first text reads OK", "", "", "", 0, { "OK" }, [](QWidget* d) { clickText(d, "OK"); }, 0 },
        CustomCase { "default names a button not made", "A", "B", "", 2, { "A", "B" },
                     [](QWidget* d) { key(d, Qt::Key_Escape); }, -1 },
        CustomCase { "Enter takes the default", "A", "B", "C", 2, { "A", "B", "C" },
                     [](QWidget* d) { key(d, Qt::Key_Return); }, 2 }));

TEST_F(MessageTest, IconsComeFromTheStyleAndUnknownTypesShowNone)
{
    for (int type : { 0, 1, 2, 3, 4, 5 }) {
        QorvaMessageBox box(type, "Title", "Text", QDialogButtonBox::Ok);
        EXPECT_EQ(box.iconLabel->size(), QSize(31, 31)) << type;
        const bool hasIcon = !box.iconLabel->pixmap(Qt::ReturnByValue).isNull();
        EXPECT_EQ(hasIcon, type >= 1 && type <= 4) << type;
        EXPECT_EQ(box.textLabel->text(), "Text");
        EXPECT_EQ(box.windowTitle(), "Title");
        EXPECT_GE(box.minimumWidth(), 450);
    }
}

TEST_F(MessageTest, ComboBoxReportsItsPopupClosingOnce)
{
    QorvaComboBox combo;
    combo.addItems({ "one", "two" });
    GuiTest::showActive(&combo);
    QSignalSpy hidden(&combo, &QorvaComboBox::popupHided);
    combo.showPopup();
    EXPECT_EQ(hidden.count(), 0);
    combo.hidePopup();
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(combo.view()->isVisible());
}

// ---- the application's message box from a worker thread ----------------------------------------

class BoxHost : public Qorva::DialogHost
{
public:
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon ico, int* pRes) override
    {
        Qorva::GUI::messageBoxHost()->show_dialog(title, msg, buttons, ico, pRes);
    }
};

TEST(MessageBoxHook, InstallsTheBoxAndKeepsTheOtherHooks)
{
    Qorva::ApplicationHooks hooks;
    hooks.applyStyle = [](QorvaApplication&) {};
    Qorva::setApplicationHooks(hooks);
    Qorva::GUI::installMessageBoxHook();
    EXPECT_EQ(Qorva::applicationHooks().messageBox, Qorva::GUI::messageBoxHost());
    EXPECT_TRUE(bool(Qorva::applicationHooks().applyStyle));
    Qorva::setApplicationHooks({});
}

TEST_F(MessageTest, WorkerThreadGetsTheClickedButton)
{
    BoxHost host;
    Qorva::DialogHost* previous = Qorva::dialogHost();
    Qorva::setDialogHost(&host);
    QString title;
    ModalAnswer answer([&](QWidget* d) {
        title = d->windowTitle();
        auto* box = qobject_cast<QorvaMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        box->buttonBox->button(QDialogButtonBox::No)->click();
    });
    int result = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Qorva::show_dialog("From a worker", "Continue?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                           &result);
    }));
    QSignalSpy finished(worker.get(), &QThread::finished);
    worker->start();
    EXPECT_TRUE(GuiTest::waitFor(finished));
    worker->wait();
    Qorva::setDialogHost(previous);
    EXPECT_EQ(result, int(QMessageBox::No));
    EXPECT_EQ(title, "From a worker");
}

} // namespace
