#include "app/EvalProgressBar.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Qorva::Document::EvalProgressBar;
using Qorva::DataStorage::ProgressData;

QProgressBar* barOf(EvalProgressBar& w) { return w.findChild<QProgressBar*>("progressBar"); }
QPushButton* button(EvalProgressBar& w, const char* name) { return w.findChild<QPushButton*>(name); }

void saveShot(QWidget& w, const QString& name)
{
    QDir().mkpath(QORVA_TEST_OUTPUT_DIR);
    w.grab().save(QString(QORVA_TEST_OUTPUT_DIR) + "/" + name + ".png");
}

TEST(EvalProgressBar, ShowsTheFractionOnItsRangeAndTheBusyIndicator)
{
    ProgressData progress;
    progress.progress = 0.5;
    EvalProgressBar w(&progress);
    EXPECT_FALSE(w.isVisible()) << "hidden until its owner shows it";
    EXPECT_EQ(progress.displayRange, 1000);
    EXPECT_EQ(progress.displayOffset, 0);
    w.show();
    EXPECT_EQ(barOf(w)->value(), 500) << "shown at once";
    saveShot(w, "EvalProgressBar_half");

    progress.progress = 0.25;
    EXPECT_TRUE(QTest::qWaitFor([&] { return barOf(w)->value() == 250; }, 5000)) << "polled";
    progress.busy = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return barOf(w)->maximum() == 0; }, 5000));
    EXPECT_EQ(barOf(w)->minimum(), 0);
    progress.busy = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return barOf(w)->maximum() == 1000; }, 5000));

    ProgressData other;
    other.progress = 1.0;
    w.setProgressData(&other);
    EXPECT_EQ(barOf(w)->value(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return barOf(w)->value() == 1000; }, 5000));
}

TEST(EvalProgressBar, ButtonModes)
{
    EvalProgressBar w;
    w.show();
    QSignalSpy canceled(&w, &EvalProgressBar::Canceled), commited(&w, &EvalProgressBar::Commited);
    EXPECT_TRUE(button(w, "buttonCancel")->isVisible());
    EXPECT_FALSE(button(w, "buttonCommit")->isVisible());
    EXPECT_EQ(button(w, "buttonCancel")->text(), "Cancel");
    QTest::mouseClick(button(w, "buttonCancel"), Qt::LeftButton);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(commited.count(), 0);

    w.setButtonMode(2);
    EXPECT_FALSE(button(w, "buttonCancel")->isVisible());
    ASSERT_TRUE(button(w, "buttonCommit")->isVisible());
    EXPECT_EQ(button(w, "buttonCommit")->text(), "Stop");
    QTest::mouseClick(button(w, "buttonCommit"), Qt::LeftButton);
    EXPECT_EQ(commited.count(), 1);
    EXPECT_EQ(canceled.count(), 1);
    w.buttonClick();
    EXPECT_EQ(commited.count(), 2);
    saveShot(w, "EvalProgressBar_stop");

    w.setButtonMode(3);
    EXPECT_EQ(button(w, "buttonCancel")->text(), "???");
    w.buttonClick();
    EXPECT_EQ(commited.count() + canceled.count(), 3);
}

} // namespace
