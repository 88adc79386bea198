#pragma once
// What the application object gets from the libraries above it. app/ cannot link the widget
// library, so the program fills this in before it builds the application: the style step of the
// start-up and the product's message box. Without them Qt's own style stays and message boxes
// are plain QMessageBoxes.
#include <functional>

class QorvaApplication;

namespace Qorva {

class DialogHost;

struct ApplicationHooks
{
    // Reads the stored style and scale from the application's settings and installs them.
    std::function<void(QorvaApplication& app)> applyStyle;
    // Shows the product's message box; called on the GUI thread only, and parents the box as
    // QorvaApplication::find_dialog_parent chooses. Not owned.
    DialogHost* messageBox = nullptr;
};

void setApplicationHooks(const ApplicationHooks& hooks);
const ApplicationHooks& applicationHooks();

} // namespace Qorva
