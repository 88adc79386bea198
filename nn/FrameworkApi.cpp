#include "nn/FrameworkApi.h"

#include <cstdio>
#include <iterator>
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
    if (level == 5)
        QMessageLogger().fatal("%s\n", message.c_str());
    static constexpr QtMsgType types[] = {QtDebugMsg, QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg};
    if (level < 0 || level >= static_cast<int>(std::size(types)))
        return;
    const QLoggingCategory& category = logCategory();
    const QtMsgType type = types[level];
    if (!category.isEnabled(type))
        return;
    const QMessageLogContext context(nullptr, 0, nullptr, category.categoryName());
    qt_message_output(type, context, QString::fromStdString(message));
}

} // namespace Qorva::NN
