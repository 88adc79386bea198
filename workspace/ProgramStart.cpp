#include "workspace/ProgramStart.h"

#include "app/Product.h"
#include "app/QorvaApplication.h"
#include "cmm/CmmHooks.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QWidget>

// Resources of a static library are registered by name, outside any namespace.
static void initWorkspaceResourceFiles()
{
    Q_INIT_RESOURCE(workspace_translations);
    Q_INIT_RESOURCE(workspace_icons);
    Q_INIT_RESOURCE(workspace);
}

namespace Qorva {

namespace {
Q_LOGGING_CATEGORY(logStartup, "default")
} // namespace

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString noDisplayMessage()
{
    return QStringLiteral("%1 needs a display: start it in a desktop session, over ssh -X, or as "
                          "xvfb-run ./run.sh")
        .arg(productDisplayName());
}

void initWorkspaceResources()
{
    static const bool done = [] {
        initWorkspaceResourceFiles();
        return true;
    }();
    (void)done;
}

void startProgramServices()
{
    CMM::registerColorEngine();
}

int runMainWindow(const std::function<std::unique_ptr<QWidget>()>& makeWindow)
{
    try {
        qCWarning(logStartup, "UI3\n");
        qCWarning(logStartup, "UI4\n");
        std::unique_ptr<QWidget> window = makeWindow();
        window->show();
        QObject::connect(qApp, SIGNAL(lastWindowClosed()), qApp, SLOT(quit()));
        if (auto* app = QorvaApplication::instance())
            app->postEventsOpenFileFromParams(window.get());
        const int result = QApplication::exec();
        window.reset();
        return result;
    } catch (...) {
        qCWarning(logStartup, "UI7\n");
        QMessageBox::critical(nullptr, productDisplayName(),
                              QCoreApplication::translate("QApplication", "Internal program error.\nUnhandled Exception"),
                              QMessageBox::Ok);
        return 1;
    }
}

} // namespace Qorva
