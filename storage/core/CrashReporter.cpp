#include "storage/core/CrashReporter.h"

#include <mutex>

namespace Qorva {

namespace {
struct ReporterState
{
    std::mutex mutex;
    std::function<void()> installHook;
    bool installed = false;
    int instances = 0;
};

// Never destroyed: pool workers drop their instances while static objects are torn down at exit.
ReporterState& state()
{
    static auto* s = new ReporterState;
    return *s;
}
} // namespace

CrashReporter::CrashReporter()
{
    ReporterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.instances == 0 && !s.installed && s.installHook) {
        s.installHook();
        s.installed = true;
    }
    ++s.instances;
}

CrashReporter::~CrashReporter()
{
    ReporterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.instances;
}

void CrashReporter::setInstallHook(std::function<void()> hook)
{
    ReporterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.installHook = std::move(hook);
}

int CrashReporter::instanceCount()
{
    ReporterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.instances;
}

bool CrashReporter::handlerInstalled()
{
    ReporterState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.installed;
}

} // namespace Qorva
