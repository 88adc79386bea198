#pragma once
// The start of the standalone program, below its entry: the check for a display, the services the
// program brings up before its window, and the protected run of the main window.
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace Qorva {

// Whether Qt can reach a display: a platform named in QT_QPA_PLATFORM, or an X11 or Wayland one.
bool displayAvailable();
// The one line printed instead of Qt's abort when there is no display.
QString noDisplayMessage();

// Registers the workspace's embedded resources (its translations and button icons) once; called
// before the application object loads its catalogues.
void initWorkspaceResources();

// Process-wide services the workspace needs before its window: the colour engine registered with
// the pixel storage, so that planes convert between colour models.
void startProgramServices();

// Builds the main window with makeWindow, shows it, runs the event loop and destroys the window.
// An exception leaving any of that is reported in a critical box and gives exit code 1.
int runMainWindow(const std::function<std::unique_ptr<QWidget>()>& makeWindow);

} // namespace Qorva
