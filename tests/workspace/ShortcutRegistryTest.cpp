// Window-wide keys as a user presses them: bound to buttons and slots, switched off in crop mode
// but for a few, and named in the buttons' tool tips.
#include "workspace/ShortcutRegistry.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Qorva::ShortcutEntry;
using Qorva::ShortcutRegistry;

// A window with an undo and a hand button and a zoom-in slot, the keys as the main window binds them.
class Window : public QWidget
{
    Q_OBJECT

public:
    Window()
    {
        auto* layout = new QVBoxLayout(this);
        undo = new QToolButton(this);
        undo->setObjectName("btnUndo");
        undo->setToolTip("Undo");
        hand = new QToolButton(this);
        hand->setObjectName("btnHandTool");
        hand->setToolTip("Hand (old key)");
        layout->addWidget(undo);
        layout->addWidget(hand);
        help = new QAction("Help", this);
        help->setShortcut(QKeySequence(Qt::Key_F1));
    }

    int zoomed = 0;
    QToolButton* undo = nullptr;
    QToolButton* hand = nullptr;
    QAction* help = nullptr;

public slots:
    void zoomIn() { ++zoomed; }
};

struct Fixture
{
    Window window;
    ShortcutRegistry registry;

    Fixture()
    {
        registry.add({window.help, nullptr, "Help", window.help->shortcuts(), {}, nullptr, nullptr});
        registry.add({nullptr, nullptr, "Zoom In", {QKeySequence(Qt::Key_Plus), QKeySequence(QStringLiteral("Ctrl++"))}, {},
                      &window, SLOT(zoomIn())});
        registry.add({nullptr, window.undo, "Undo", {QKeySequence(QStringLiteral("Ctrl+Z"))}, {}, nullptr, nullptr});
        registry.add({nullptr, window.hand, "Hand", {QKeySequence(Qt::Key_H)}, {}, nullptr, nullptr});
        registry.apply(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

TEST(ShortcutRegistry, CropModeLeavesOnlyTheNamedKeys)
{
    Fixture f;
    if (!QTest::qWaitForWindowActive(&f.window))
        GTEST_SKIP() << "the platform gives no active window";
    QSignalSpy undone(f.window.undo, &QToolButton::clicked);
    QSignalSpy handed(f.window.hand, &QToolButton::clicked);
    QSignalSpy helped(f.window.help, &QAction::triggered);

    QTest::keyClick(&f.window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&f.window, Qt::Key_H);
    QTest::keyClick(&f.window, Qt::Key_Plus);
    EXPECT_EQ(undone.count(), 1);
    EXPECT_EQ(handed.count(), 1);
    EXPECT_EQ(f.window.zoomed, 1);

    f.registry.setEnabledExcept(false, {"Help", "About", "Zoom In", "Zoom Out"});
    QTest::keyClick(&f.window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&f.window, Qt::Key_H);
    QTest::keyClick(&f.window, Qt::Key_Plus);
    QTest::keyClick(&f.window, Qt::Key_F1);
    EXPECT_EQ(undone.count(), 1) << "Ctrl+Z is dead in crop mode";
    EXPECT_EQ(handed.count(), 1) << "H is dead in crop mode";
    EXPECT_EQ(f.window.zoomed, 2) << "zoom keys stay alive";
    EXPECT_EQ(helped.count(), 1);

    f.registry.setEnabledExcept(true, {});
    QTest::keyClick(&f.window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone.count(), 2);
}

TEST(ShortcutRegistry, ToolTipsNameTheFirstKeyOnce)
{
    Fixture f;
    for (int i = 0; i < 3; ++i)
        f.registry.retranslateTips();
    EXPECT_EQ(f.window.undo->toolTip(), QStringLiteral("Undo (Ctrl+Z)"));
    EXPECT_EQ(f.window.hand->toolTip(), QStringLiteral("Hand (H)"));
    ASSERT_EQ(f.registry.entries().size(), 4u);
    EXPECT_EQ(f.registry.entries()[2].action->toolTip(), QStringLiteral("Undo (Ctrl+Z)"));
    EXPECT_TRUE(f.window.undo->shortcut().isEmpty()) << "the keys live on the window's action";
}

} // namespace

#include "ShortcutRegistryTest.moc"
