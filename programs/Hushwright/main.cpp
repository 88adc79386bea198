// The entry of the standalone program.
#include "ProgramFiles.h"

#include "workspace/HushwrightUI.h"
#include "workspace/ProgramStart.h"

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
    Qorva::CrashHandler::registerWithCrashReporter();
    Qorva::CrashReporter reporter;
    QorvaApplication app(argc, argv);
    Qorva::startProgramServices();
    ProgramFiles files;
    Qorva::setFileServices(&files);
    const int result = Qorva::runMainWindow([] {
        auto panel = std::make_unique<HushwrightUI>();
        panel->setObjectName(QStringLiteral("denoisePanel"));
        return panel;
    });
    Qorva::setFileServices(nullptr);
    return result;
}
