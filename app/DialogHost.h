#pragma once
// The application's modal message box, for code below the application object. The application
// object registers itself at start-up; tests register their own. Without a host nothing is shown
// and the message goes to the log.
#include <QMessageBox>
#include <QString>

namespace Qorva {

class DialogHost
{
public:
    virtual ~DialogHost() = default;
    // Shows the box on the GUI thread and returns once it is closed (callable from any thread);
    // the pressed button is stored through pRes when given.
    virtual void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                             QMessageBox::Icon ico, int* pRes) = 0;
};

// The registered host, not owned; null for none.
DialogHost* dialogHost();
void setDialogHost(DialogHost* host);

// Through the host, or into the log when there is none.
void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                 QMessageBox::Icon ico = QMessageBox::NoIcon, int* pRes = nullptr);

} // namespace Qorva
