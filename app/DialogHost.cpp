#include "app/DialogHost.h"

#include <QDebug>

#include <atomic>

namespace Qorva {

namespace {

std::atomic<DialogHost*> host{nullptr};

} // namespace

DialogHost* dialogHost() { return host.load(); }

void setDialogHost(DialogHost* newHost) { host.store(newHost); }

void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                 QMessageBox::Icon ico, int* pRes)
{
    if (DialogHost* current = host.load()) {
        current->show_dialog(title, msg, buttons, ico, pRes);
        return;
    }
    qWarning("%s: %s (no dialog host)", qPrintable(title), qPrintable(msg));
}

} // namespace Qorva
