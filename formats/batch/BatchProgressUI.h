#pragma once
// The modal window of a running folder batch: it starts the run when first shown, shows the run's
// three text lines and its progress (polled every 50 ms), cancels after a confirmation and closes
// when the run's thread has finished. A close from the title bar during the run acts like Cancel:
// the window never closes before the thread's finished().
#include "gui/FileOptionsDialog.h"

#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Qorva::DataStorage {
class ProgressData;
}

class BatchProgressUI : public Qorva::GUI::FileOptionsDialog
{
    Q_OBJECT

public:
    explicit BatchProgressUI(QWidget* parent = nullptr);
    ~BatchProgressUI() override;

    void setProgressData(Qorva::DataStorage::ProgressData* progress);
    // A path of more than 80 characters as its first 37, "..." and its last 40.
    static QString shortenedPath(const QString& text);

    QLabel* labelIcon;
    QLabel* labelText1;
    QLabel* labelText2;
    QLabel* labelText3;
    QProgressBar* progressBar;
    QPushButton* btnCancel;

signals:
    void processStarted();

public slots:
    void setLabelText(int num, const QString& text);
    void processFinished();
    void updateProgress();
    void setCancel();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool shown = false;
    bool running = false;
    Qorva::DataStorage::ProgressData* progressData = nullptr;
    QTimer timer;
};
