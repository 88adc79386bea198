#pragma once

#include <functional>

namespace Qorva {

// Scope object: the first instance installs the process's crash handler (through the hook that the
// application shell provides); every instance is counted. The handler stays installed when the
// instances go.
class CrashReporter
{
public:
    CrashReporter();
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // The function that installs the handler; called once, by the first instance after it is set.
    static void setInstallHook(std::function<void()> hook);
    static int instanceCount();
    static bool handlerInstalled();
};

} // namespace Qorva
