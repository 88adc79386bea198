// The entry of the standalone program.
#include "ProgramFiles.h"

#include "workspace/PluginUI.h"
#include "workspace/ProgramStart.h"

#include "gui/QorvaMessageBox.h"
#include "gui/StyleFactory.h"

#include "app/CommandLine.h"
#include "app/CrashHandler.h"
#include "app/QorvaApplication.h"
#include "storage/core/CrashReporter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (Qorva::parseCommandLine(argc, argv))
        return 0;
    if (!Qorva::displayAvailable()) {
        std::puts(Qorva::noDisplayMessage().toUtf8().constData());
        return 1;
    }
    // A build run from its own folder finds the AI runtime and the models where the build put them,
    // unless the environment names others.
    if (qEnvironmentVariableIsEmpty("QORVA_ONNXRUNTIME_DIR"))
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_BUILD_ONNXRUNTIME_DIR);
    if (qEnvironmentVariableIsEmpty("QORVA_MODELS_DIR"))
        qputenv("QORVA_MODELS_DIR", QORVA_BUILD_MODELS_DIR);
    Qorva::Style::installApplicationStyleHook();
    Qorva::GUI::installMessageBoxHook();
    Qorva::CrashHandler::registerWithCrashReporter();
    Qorva::CrashReporter reporter;
    Qorva::initWorkspaceResources();
    QorvaApplication app(argc, argv);
    Qorva::startProgramServices();
    ProgramFiles files;
    Qorva::setFileServices(&files);
    const int result = Qorva::runMainWindow([] { return std::make_unique<PluginUI>(); });
    Qorva::setFileServices(nullptr);
    return result;
}
