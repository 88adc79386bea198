#pragma once
// The program's questions and messages on the dialog frame: the yes/no question, the
// save-or-discard question on closing, the message box that replaces QMessageBox, an empty
// framed dialog with one content widget, and the application's message-box hook.
#include "gui/FileOptionsDialog.h"

#include "app/DialogHost.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QList>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class WarningDlg : public Qorva::GUI::FileOptionsDialog
{
    Q_OBJECT

public:
    explicit WarningDlg(QWidget* parent = nullptr);

    // Asks a question with Yes and No: QDialogButtonBox::Yes, No, or 0 when closed otherwise.
    static int Ask(QWidget* parent, const QString& text, const QString& title);

    QLabel* msgLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

private slots:
    void clickedButton(QAbstractButton* button);

private:
    void retranslate();
};

class QorvaMessageBox : public Qorva::GUI::FileOptionsDialog
{
    Q_OBJECT

public:
    // Icon types as QMessageBox::Icon: 1 information, 2 warning, 3 critical, 4 question.
    QorvaMessageBox(int iconType, const QString& title, const QString& text, QDialogButtonBox::StandardButtons buttons,
                    QWidget* parent = nullptr);

    // Each runs a box and returns the standard button clicked, or 0 when it was closed otherwise.
    static int information(QWidget* parent, const QString& title, const QString& text,
                           QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);
    static int warning(QWidget* parent, const QString& title, const QString& text,
                       QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);
    static int critical(QWidget* parent, const QString& title, const QString& text,
                        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);
    static int question(QWidget* parent, const QString& title, const QString& text,
                        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Yes | QDialogButtonBox::No);
    // With button texts: the position of the button clicked, or −1.
    static int critical(QWidget* parent, const QString& title, const QString& text, const QString& button0,
                        const QString& button1, const QString& button2, int defaultButton);
    static int information(QWidget* parent, const QString& title, const QString& text, const QString& button0,
                           const QString& button1, const QString& button2, int defaultButton);
    // Up to three buttons from texts (an empty first text reads "OK", empty others are left out);
    // returns the position of the clicked one among those made, −1 when closed otherwise.
    static int showCustomButtons(int iconType, QWidget* parent, const QString& title, const QString& text,
                                 const QString& button0, const QString& button1, const QString& button2,
                                 int defaultButton);

    QPushButton* addButton(const QString& text, QDialogButtonBox::ButtonRole role);
    void setDefaultButton(QPushButton* button);
    int buttonIndex(QAbstractButton* button) const;

    QDialogButtonBox* buttonBox = nullptr;
    QLabel* iconLabel = nullptr;
    QLabel* textLabel = nullptr;
    QHBoxLayout* buttonRow = nullptr;
    QList<QAbstractButton*> customButtons;
    QPushButton* defaultButton = nullptr;
    QAbstractButton* clickedButton = nullptr;
    int clickedStandardButton = 0;

private:
    void onClicked(QAbstractButton* button);
};

class QorvaComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void hidePopup() override;

signals:
    void popupHided();
};

namespace Qorva::GUI {

// An empty framed dialog whose one content widget takes the caller's layout.
class RoundedShadowdedDialog : public FileOptionsDialog
{
    Q_OBJECT

public:
    explicit RoundedShadowdedDialog(QWidget* parent = nullptr);
    void setContentLayout(QLayout* layout);

    QVBoxLayout* contentLayout = nullptr;
    QWidget* content = nullptr;
};

// Asks whether to save (or, in the plug-in, apply) the changes before closing:
// QMessageBox::Save, QMessageBox::Discard or QMessageBox::Cancel.
int ShowQuitDialog(QWidget* parent, const QString& fileName);

void SetComboEditable(QComboBox* combo, bool editable);

// The application's message box made of QorvaMessageBox, for ApplicationHooks::messageBox: shows
// on the GUI thread and parents the box as the application chooses.
class MessageBoxHost : public Qorva::DialogHost
{
public:
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon ico, int* pRes) override;
};

// The one host the program installs.
MessageBoxHost* messageBoxHost();
// Makes it the application's message box (ApplicationHooks::messageBox), keeping the other hooks;
// the program calls it before it builds the application.
void installMessageBoxHook();

} // namespace Qorva::GUI
