// The batch progress window, driven offscreen as a user does: keys, the Cancel button and the
// title bar's close, with a zero-delay timer answering the confirmation; a screenshot of the
// running window goes into the build folder.
#include "ModalAnswer.h"

#include "formats/batch/BatchProgressUI.h"
#include "gui/QorvaMessageBox.h"
#include "gui/StyleFactory.h"
#include "storage/core/ProgressData.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include "ScopedLook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the confirmation box with `which`.
void answerQuestion(QDialogButtonBox::StandardButton which)
{
    FormatTest::answerModal<QorvaMessageBox>(
        [which](QorvaMessageBox* box) { FormatTest::clickStandardButton(box, which); });
}

TEST(BatchProgress, LongPathsAreShortenedInTheMiddle)
{
    const QString path = QString(60, QLatin1Char('a')) + QString(60, QLatin1Char('b'));
    const QString shown = BatchProgressUI::shortenedPath(path);
    EXPECT_EQ(shown, QString(37, QLatin1Char('a')) + "..." + QString(40, QLatin1Char('b')));
    EXPECT_EQ(BatchProgressUI::shortenedPath(QString(80, QLatin1Char('c'))), QString(80, QLatin1Char('c')));
}

TEST(BatchProgress, EscapeAndTitleBarCloseNeverEndTheRun)
{
    ScopedLook look;
    Qorva::DataStorage::ProgressData progress;
    BatchProgressUI window;
    window.setProgressData(&progress);
    QSignalSpy started(&window, &BatchProgressUI::processStarted);
    window.show();
    EXPECT_EQ(started.count(), 1);
    window.setLabelText(1, QStringLiteral("Processing 3 of 10"));
    window.setLabelText(2, QStringLiteral("Time remain: 2 min 5 sec"));
    window.setLabelText(3, QStringLiteral("/photos/holiday/") + QString(100, QLatin1Char('x')) + ".jpg");
    progress.progress = 0.3;
    window.updateProgress();
    EXPECT_EQ(window.progressBar->value(), 3000);
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
    window.layout()->activate();
    EXPECT_TRUE(window.grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/batch-progress-running.png")));

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());

    answerQuestion(QDialogButtonBox::No);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(progress.isCancelled()) << "No leaves the run going";

    answerQuestion(QDialogButtonBox::Yes);
    window.close();
    EXPECT_TRUE(window.isVisible()) << "the window waits for the thread";
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_FALSE(window.btnCancel->isEnabled());
    window.layout()->activate();
    EXPECT_TRUE(window.grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/batch-progress-cancelling.png")));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());

    window.processFinished();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST(BatchProgress, AFinishedRunIsAccepted)
{
    Qorva::DataStorage::ProgressData progress;
    BatchProgressUI window;
    window.setProgressData(&progress);
    window.show();
    window.processFinished();
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

} // namespace
