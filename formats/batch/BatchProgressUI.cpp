#include "formats/batch/BatchProgressUI.h"

#include "gui/QorvaMessageBox.h"
#include "gui/StyleFactory.h"
#include "gui/StyleIcons.h"
#include "storage/core/ProgressData.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString trUi(const char* text) { return QCoreApplication::translate("BatchProgressUIClass", text); }

constexpr int Span = 10000;

} // namespace

BatchProgressUI::BatchProgressUI(QWidget* parent)
    : FileOptionsDialog(parent, 29, Qorva::Style::dialogWindowFlags())
{
    setObjectName(QStringLiteral("BatchProgressUIClass"));
    setWindowTitle(trUi("Batch processing"));
    resize(500, 86);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    labelIcon = new QLabel(this);
    labelIcon->setObjectName(QStringLiteral("labelIcon"));
    labelIcon->setMinimumSize(64, 64);
    left->addWidget(labelIcon);
    outer->addLayout(left);
    auto* right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout"));
    right->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    labelText1 = new QLabel(this);
    labelText1->setObjectName(QStringLiteral("labelText1"));
    labelText2 = new QLabel(this);
    labelText2->setObjectName(QStringLiteral("labelText2"));
    top->addWidget(labelText1);
    top->addStretch(1);
    top->addWidget(labelText2);
    right->addLayout(top);
    labelText3 = new QLabel(this);
    labelText3->setObjectName(QStringLiteral("labelText3"));
    // A long path is shortened to 80 characters; it never widens the window or squeezes the status.
    labelText3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labelText1->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    labelText2->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    right->addWidget(labelText3);
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_3"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setTextVisible(false);
    btnCancel = new QPushButton(trUi("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(progressBar);
    bottom->addWidget(btnCancel);
    right->addLayout(bottom);
    outer->addLayout(right);
    Qorva::GUI::AddTitleBarMargin(outer, 32);

    timer.setInterval(50);
    timer.setSingleShot(false);
    progressBar->setRange(0, Span);
    progressBar->setValue(0);
    labelIcon->setPixmap(Qorva::Style::appIconPixmap(64, true));
    labelText1->setText(trUi("Preparing..."));
    connect(&timer, &QTimer::timeout, this, &BatchProgressUI::updateProgress);
    connect(btnCancel, &QPushButton::clicked, this, &BatchProgressUI::setCancel);
}

BatchProgressUI::~BatchProgressUI()
{
    timer.stop();
    disconnect(&timer, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    progressData = nullptr;
}

void BatchProgressUI::setProgressData(Qorva::DataStorage::ProgressData* progress)
{
    progressData = progress;
    if (progressData) {
        progressData->displayOffset = 0;
        progressData->displayRange = Span;
    }
    progressBar->setValue(progressData ? progressData->displayValue() : 0);
}

QString BatchProgressUI::shortenedPath(const QString& text)
{
    if (text.size() <= 80)
        return text;
    return QStringLiteral("%1...%2").arg(text.left(37), text.right(40));
}

void BatchProgressUI::setLabelText(int num, const QString& text)
{
    switch (num) {
    case 1: labelText1->setText(text); break;
    case 2: labelText2->setText(text); break;
    case 3: labelText3->setText(shortenedPath(text)); break;
    default: break;
    }
}

void BatchProgressUI::processFinished()
{
    timer.stop();
    running = false;
    if (!progressData || progressData->isCancelled())
        FileOptionsDialog::reject();
    else
        accept();
}

void BatchProgressUI::updateProgress()
{
    if (!progressData || progressData->isCancelled()) {
        timer.stop();
        return;
    }
    if (progressData->busy) {
        progressBar->setRange(0, 0);
    } else {
        progressBar->setRange(0, Span);
        progressBar->setValue(progressData->displayValue());
    }
}

void BatchProgressUI::setCancel()
{
    if (!progressData) {
        timer.stop();
        running = false;
        FileOptionsDialog::reject();
        return;
    }
    if (progressData->isCancelled())
        return;
    const int answer = QorvaMessageBox::question(this, trUi("Warning"), trUi("Process will be canceled, you are assured ?"),
                                                 QDialogButtonBox::Yes | QDialogButtonBox::No);
    if (answer != QDialogButtonBox::Yes)
        return;
    btnCancel->setEnabled(false);
    timer.stop();
    progressData->cancelled.exchange(true);
    labelText1->setText(trUi("Process is canceled, wait for end..."));
    labelText2->clear();
    labelText3->clear();
}

void BatchProgressUI::showEvent(QShowEvent* event)
{
    if (!shown) {
        shown = true;
        if (progressData) {
            progressData->reset();
            progressBar->setValue(progressData->displayValue());
            timer.start();
            running = true;
            emit processStarted();
        }
    }
    FileOptionsDialog::showEvent(event);
}

void BatchProgressUI::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    FileOptionsDialog::keyPressEvent(event);
}

void BatchProgressUI::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    FileOptionsDialog::keyReleaseEvent(event);
}

void BatchProgressUI::closeEvent(QCloseEvent* event)
{
    // During the run the window stays: a close request asks to cancel, like the Cancel button.
    if (running) {
        event->ignore();
        setCancel();
        return;
    }
    FileOptionsDialog::closeEvent(event);
}

void BatchProgressUI::reject()
{
    if (running) {
        setCancel();
        return;
    }
    FileOptionsDialog::reject();
}
