#include "app/EvalProgressBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

namespace Qorva::Document {

EvalProgressBar::EvalProgressBar(DataStorage::ProgressData* data, QWidget* parent) : QWidget(parent), progress(data)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EvalProgressBar"));
    resize(395, 46);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(1, 1, 1, 1);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 1000);
    progressBar->setTextVisible(false);
    horizontalLayout->addWidget(progressBar);
    buttonCommit = new QPushButton(QStringLiteral("Commit"), this);
    buttonCommit->setObjectName(QStringLiteral("buttonCommit"));
    horizontalLayout->addWidget(buttonCommit);
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    horizontalLayout->addWidget(buttonCancel);
    QMetaObject::connectSlotsByName(this);

    buttonCommit->hide();
    retranslateUi();
    hide();
    progressBar->setValue(0);
    barMin = progressBar->minimum();
    barMax = progressBar->maximum();
    if (progress)
        setOutputRange();
    connect(buttonCancel, &QPushButton::clicked, this, &EvalProgressBar::Canceled);
    connect(buttonCommit, &QPushButton::clicked, this, &EvalProgressBar::Commited);
}

void EvalProgressBar::setOutputRange()
{
    progress->displayOffset = barMin;
    progress->displayRange = barMax - barMin;
}

void EvalProgressBar::setProgressData(DataStorage::ProgressData* data)
{
    if (data == progress || !data)
        return;
    progress = data;
    setOutputRange();
    busyShown = false;
    progressBar->setRange(barMin, barMax);
    progressBar->setValue(0);
}

void EvalProgressBar::setButtonMode(int newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    buttonCancel->setVisible(mode == 1);
    buttonCommit->setVisible(mode == 2);
    retranslateUi();
}

void EvalProgressBar::retranslateUi()
{
    const char* const context = "EvalProgressBar";
    const char* const hint = "progress bar button";
    QString cancelText = QStringLiteral("???");
    if (mode == 1)
        cancelText = QCoreApplication::translate(context, "Cancel", hint);
    else if (mode == 2)
        cancelText = QCoreApplication::translate(context, "Stop", hint);
    buttonCancel->setText(cancelText);
    buttonCommit->setText(QCoreApplication::translate(context, "Stop", hint));
}

void EvalProgressBar::buttonClick()
{
    if (mode == 1)
        emit Canceled();
    else if (mode == 2)
        emit Commited();
}

void EvalProgressBar::showValue() { progressBar->setValue(progress->displayValue()); }

void EvalProgressBar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (timer != -1 || !progress)
        return;
    showValue();
    timer = startTimer(50, Qt::CoarseTimer);
}

void EvalProgressBar::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (timer != -1)
        killTimer(timer);
    timer = -1;
}

void EvalProgressBar::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != timer || !progress)
        return;
    const bool busy = progress->busy;
    if (busy != busyShown) {
        busyShown = busy;
        if (busy)
            progressBar->setRange(0, 0);
        else
            progressBar->setRange(barMin, barMax);
    }
    showValue();
}

} // namespace Qorva::Document
