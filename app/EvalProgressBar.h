#pragma once
// The progress bar of a long operation with one button to interrupt it. It polls a ProgressData
// every 50 ms while visible, so worker threads never touch the widget.
#include "storage/core/ProgressData.h"

#include <QWidget>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace Qorva::Document {

class EvalProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit EvalProgressBar(DataStorage::ProgressData* progress = nullptr, QWidget* parent = nullptr);

    void setProgressData(DataStorage::ProgressData* data);
    // 1: a Cancel button that emits Canceled; 2: a Stop button that emits Commited.
    void setButtonMode(int mode);
    int buttonMode() const { return mode; }

signals:
    void Canceled();
    void Commited();

public slots:
    void retranslateUi();
    void buttonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void setOutputRange();
    void showValue();

    DataStorage::ProgressData* progress = nullptr;
    int timer = -1;
    bool busyShown = false;
    int barMin = 0;
    int barMax = 1000;
    QHBoxLayout* horizontalLayout = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* buttonCommit = nullptr;
    QPushButton* buttonCancel = nullptr;
    int mode = 1;
};

} // namespace Qorva::Document
