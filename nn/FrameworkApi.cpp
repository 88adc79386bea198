#include "nn/FrameworkApi.h"

#include <cstdio>
#include <stdexcept>

namespace Qorva::NN {

namespace {

void standardOutputSink(int, const std::string& message)
{
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fflush(stdout);
}

// Takes the result of an outstanding start-up; rethrows what the start-up threw.
void resolveSlot()
{
    if (!frameworkSlot.pending.valid())
        return;
    std::future<FrameworkApi*> pending = std::move(frameworkSlot.pending);
    FrameworkApi* api = pending.get();
    if (!api)
        nnlog(4, "FrameworkApi: async res is nullptr\n");
    frameworkSlot.api.reset(api);
}

} // namespace

FrameworkSlot frameworkSlot;
std::atomic<bool> gpuDisabled{false};
std::atomic<LogSink> logSink{&standardOutputSink};

std::string_view frameworkName(int type)
{
    static constexpr std::string_view names[] = {"None", "Tensorflow", "Onxxruntime"};
    return type >= 0 && type < 3 ? names[type] : std::string_view();
}

std::string_view runModeName(RunMode mode)
{
    switch (mode) {
    case RunMode::Unknown: return "Unknown";
    case RunMode::CPU: return "CPU";
    case RunMode::GPU: return "GPU";
    }
    return {};
}

FrameworkApi::FrameworkApi() { nnlog(1, "FrameworkApi ctor\n"); }

FrameworkApi::~FrameworkApi() { nnlog(1, "~FrameworkApi\n"); }

bool isInitialized()
{
    resolveSlot();
    return frameworkSlot.api != nullptr;
}

FrameworkApi* framework()
{
    resolveSlot();
    if (!frameworkSlot.api)
        throw std::runtime_error("FrameworkApi not inited!");
    return frameworkSlot.api.get();
}

bool hasAccelerator(const FrameworkApi& api) { return !api.accelName().empty(); }

const QLoggingCategory& logCategory()
{
    static const QLoggingCategory category("lib.nn");
    return category;
}

void qtLogSink(int level, const std::string& message)
{
    const QLoggingCategory& category = logCategory();
    const char* text = message.c_str();
    switch (level) {
    case 0:
    case 1:
        if (category.isDebugEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug("%s", text);
        break;
    case 2:
        if (category.isInfoEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info("%s", text);
        break;
    case 3:
        if (category.isWarningEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning("%s", text);
        break;
    case 4:
        if (category.isCriticalEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).critical("%s", text);
        break;
    case 5:
        QMessageLogger().fatal("%s\n", text);
    default:
        break;
    }
}

} // namespace Qorva::NN
