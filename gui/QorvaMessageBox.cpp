#include "gui/QorvaMessageBox.h"

#include "gui/StyleFactory.h"

#include "app/ApplicationHooks.h"
#include "app/Product.h"
#include "app/QorvaApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

using Qorva::GUI::AddTitleBarMargin;
using Qorva::GUI::FileOptionsDialog;

namespace {

// The frame of the program's questions and messages: movable, icon, title and close button.
constexpr int kMessageTitleFlags = FileOptionsDialog::Movable | FileOptionsDialog::AppIcon
                                   | FileOptionsDialog::TitleText | FileOptionsDialog::CloseButton;

} // namespace

// ---- yes/no question ----------------------------------------------------------------------------

WarningDlg::WarningDlg(QWidget* parent) : FileOptionsDialog(parent, kMessageTitleFlags)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WarningDlgClass"));
    resize(200, 100);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    msgLabel = new QLabel(this);
    msgLabel->setObjectName(QStringLiteral("msgLabel"));
    msgLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    msgLabel->setAlignment(Qt::AlignCenter);
    msgLabel->setWordWrap(true);
    row->addWidget(msgLabel);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    grid->addLayout(row, 0, 0);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    grid->addWidget(line, 1, 0);
    grid->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    buttonBox->setMinimumSize(0, 24);
    grid->addWidget(buttonBox, 3, 0);
    grid->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);

    retranslate();
    buttonBox->setContentsMargins(6, 0, 6, 0);
    AddTitleBarMargin(row, FileOptionsDialog::TitleBarMargin);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &WarningDlg::clickedButton);
    setMinimumWidth(300);
}

void WarningDlg::retranslate()
{
    setWindowTitle(QCoreApplication::translate("WarningDlgClass", "WarningDlg"));
    msgLabel->setText(QCoreApplication::translate("WarningDlgClass", "Question, Warning or Message"));
}

void WarningDlg::clickedButton(QAbstractButton* button) { done(buttonBox->standardButton(button)); }

int WarningDlg::Ask(QWidget* parent, const QString& text, const QString& title)
{
    WarningDlg dialog(parent);
    dialog.buttonBox->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    dialog.buttonBox->setCenterButtons(true);
    dialog.setWindowTitle(title);
    dialog.msgLabel->setText(text);
    return dialog.exec();
}

// ---- message box --------------------------------------------------------------------------------

QorvaMessageBox::QorvaMessageBox(int iconType, const QString& title, const QString& text,
                                 QDialogButtonBox::StandardButtons buttons, QWidget* parent)
    : FileOptionsDialog(parent, kMessageTitleFlags)
{
    if (Qorva::Style::productUsesDarkLook())
        setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(450);
    setMinimumHeight(100);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 11);

    // The top margin of 32 clears the 27-px title band.
    auto* top = new QHBoxLayout();
    top->setContentsMargins(7, 32, 7, 0);
    top->setSpacing(6);
    top->addItem(new QSpacerItem(20, 1, QSizePolicy::Maximum, QSizePolicy::Minimum));
    iconLabel = new QLabel(this);
    iconLabel->setFixedSize(31, 31);
    iconLabel->setAlignment(Qt::AlignRight);
    top->addWidget(iconLabel);
    textLabel = new QLabel(this);
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignCenter);
    top->addWidget(textLabel);
    top->addItem(new QSpacerItem(20, 1, QSizePolicy::Maximum, QSizePolicy::Minimum));

    setWindowTitle(title);
    textLabel->setText(text);

    buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(7, 6, 11, 0);
    buttonRow->setSpacing(6);

    QStyle::StandardPixmap standard = QStyle::SP_CustomBase;
    switch (iconType) {
    case 1: standard = QStyle::SP_MessageBoxInformation; break;
    case 2: standard = QStyle::SP_MessageBoxWarning; break;
    case 3: standard = QStyle::SP_MessageBoxCritical; break;
    case 4: standard = QStyle::SP_MessageBoxQuestion; break;
    default: break;
    }
    if (standard != QStyle::SP_CustomBase) {
        const QIcon icon = QApplication::style()->standardIcon(standard);
        if (!icon.isNull()) {
            const QPixmap pixmap = icon.pixmap(QSize(31, 31), QIcon::Normal, QIcon::Off);
            iconLabel->setPixmap(pixmap.scaled(iconLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }

    buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QorvaMessageBox::onClicked);
    if (buttons)
        buttonBox->setStandardButtons(buttons);

    buttonRow->addWidget(buttonBox);
    main->addLayout(top);
    main->addLayout(buttonRow);
}

void QorvaMessageBox::onClicked(QAbstractButton* button)
{
    clickedStandardButton = buttonBox->standardButton(button);
    clickedButton = button;
    done(buttonIndex(button));
}

QPushButton* QorvaMessageBox::addButton(const QString& text, QDialogButtonBox::ButtonRole role)
{
    auto* button = new QPushButton(text, this);
    if (role == QDialogButtonBox::ActionRole)
        customButtons.append(button);
    buttonBox->addButton(button, role);
    return button;
}

void QorvaMessageBox::setDefaultButton(QPushButton* button)
{
    if (!button || !buttonBox->buttons().contains(button))
        return;
    defaultButton = button;
    button->setDefault(true);
    button->setFocus(Qt::OtherFocusReason);
}

int QorvaMessageBox::buttonIndex(QAbstractButton* button) const
{
    if (const int standard = buttonBox->standardButton(button))
        return standard;
    return customButtons.indexOf(button);
}

namespace {

int runBox(int iconType, QWidget* parent, const QString& title, const QString& text,
           QDialogButtonBox::StandardButtons buttons)
{
    QorvaMessageBox box(iconType, title, text, buttons, parent);
    return box.exec();
}

} // namespace

int QorvaMessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                 QDialogButtonBox::StandardButtons buttons)
{
    return runBox(1, parent, title, text, buttons);
}

int QorvaMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                             QDialogButtonBox::StandardButtons buttons)
{
    return runBox(2, parent, title, text, buttons);
}

int QorvaMessageBox::critical(QWidget* parent, const QString& title, const QString& text,
                              QDialogButtonBox::StandardButtons buttons)
{
    return runBox(3, parent, title, text, buttons);
}

int QorvaMessageBox::question(QWidget* parent, const QString& title, const QString& text,
                              QDialogButtonBox::StandardButtons buttons)
{
    return runBox(4, parent, title, text, buttons);
}

int QorvaMessageBox::critical(QWidget* parent, const QString& title, const QString& text, const QString& button0,
                              const QString& button1, const QString& button2, int defaultButton)
{
    return showCustomButtons(3, parent, title, text, button0, button1, button2, defaultButton);
}

int QorvaMessageBox::information(QWidget* parent, const QString& title, const QString& text, const QString& button0,
                                 const QString& button1, const QString& button2, int defaultButton)
{
    return showCustomButtons(1, parent, title, text, button0, button1, button2, defaultButton);
}

int QorvaMessageBox::showCustomButtons(int iconType, QWidget* parent, const QString& title, const QString& text,
                                       const QString& button0, const QString& button1, const QString& button2,
                                       int defaultButton)
{
    QorvaMessageBox box(iconType, title, text, {}, parent);
    QPushButton* made[3] = {
        box.addButton(button0.isEmpty() ? QCoreApplication::translate("QDialogButtonBox", "OK") : button0,
                      QDialogButtonBox::ActionRole),
        button1.isEmpty() ? nullptr : box.addButton(button1, QDialogButtonBox::ActionRole),
        button2.isEmpty() ? nullptr : box.addButton(button2, QDialogButtonBox::ActionRole),
    };
    if (defaultButton == 1 || defaultButton == 2)
        box.setDefaultButton(made[defaultButton]);
    box.exec();
    return box.buttonIndex(box.clickedButton);
}

// ---- combo box ----------------------------------------------------------------------------------

void QorvaComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit popupHided();
}

namespace Qorva::GUI {

// ---- framed dialog with one content widget ------------------------------------------------------

RoundedShadowdedDialog::RoundedShadowdedDialog(QWidget* parent) : FileOptionsDialog(parent, kMessageTitleFlags)
{
    contentLayout = new QVBoxLayout(this);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    AddTitleBarMargin(contentLayout, TitleBarMargin);
    content = new QWidget();
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    contentLayout->addWidget(content);
    if (parent) {
        const QRect p = parent->frameGeometry();
        const QRect own = frameGeometry();
        move((p.left() + p.right()) / 2 - (own.right() - own.left()) / 2,
             (p.top() + p.bottom()) / 2 - (own.bottom() - own.top()) / 2);
    }
}

void RoundedShadowdedDialog::setContentLayout(QLayout* layout) { content->setLayout(layout); }

// ---- quit question ------------------------------------------------------------------------------

int ShowQuitDialog(QWidget* parent, const QString& fileName)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("QuitDialog", text); };
    QDialog* dialog = nullptr;
    RoundedShadowdedDialog* rounded = nullptr;
    if (Style::isModern())
        dialog = rounded = new RoundedShadowdedDialog(parent);
    else
        dialog = new QDialog(parent, Style::dialogWindowFlags());
    dialog->setWindowTitle(tr("Attention"));

    // The standalone program saves; the plug-in worker applies its result to the host's image.
    const bool save = applicationKind() == 2;
    auto* discard = new QPushButton(save ? tr("&Don't save") : tr("&Don't apply"));
    auto* accept = new QPushButton(save ? tr("&Save") : tr("&Apply"));
    auto* cancel = new QPushButton(tr("Cancel"));

    auto* row = new QHBoxLayout();
    row->addWidget(discard);
    row->addSpacing(20);
    row->addStretch(0);
    row->addWidget(cancel);
    row->addWidget(accept);

    QString question;
    if (fileName.isEmpty())
        question = save ? tr("Do you want to save the changes?") : tr("Do you want to apply the changes?");
    else
        question = (save ? tr("Do you want to save the changes to %1?") : tr("Do you want to apply the changes to %1?"))
                       .arg(fileName);
    auto* label = new QLabel(question);
    label->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout();
    column->addWidget(label);
    column->addSpacing(9);
    column->addLayout(row);
    if (rounded)
        rounded->setContentLayout(column);
    else
        dialog->setLayout(column);

    accept->setFocus();
    accept->setDefault(true);

    for (auto [button, code] : { std::pair { discard, int(QMessageBox::Discard) }, std::pair { accept, int(QMessageBox::Save) },
                                 std::pair { cancel, int(QMessageBox::Cancel) } })
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, code = code] { dialog->done(code); });

    const int result = dialog->exec();
    delete dialog;
    return result == 0 ? int(QMessageBox::Cancel) : result;
}

void SetComboEditable(QComboBox* combo, bool editable) { Style::setComboEditable(combo, editable); }

// ---- the application's message box --------------------------------------------------------------

void MessageBoxHost::show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                                 QMessageBox::Icon ico, int* pRes)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    auto run = [&] {
        QorvaMessageBox box(int(ico), title, msg, QDialogButtonBox::StandardButtons(int(buttons)),
                            QorvaApplication::find_dialog_parent());
        const int result = box.exec();
        if (pRes)
            *pRes = result;
    };
    if (QThread::currentThread() == app->thread())
        run();
    else
        QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
}

MessageBoxHost* messageBoxHost()
{
    static MessageBoxHost host;
    return &host;
}

void installMessageBoxHook()
{
    ApplicationHooks hooks = applicationHooks();
    hooks.messageBox = messageBoxHost();
    setApplicationHooks(hooks);
}

} // namespace Qorva::GUI
