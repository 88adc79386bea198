#pragma once
// What every part of the AI layer shares: framework and run-mode codes, the framework and model
// interfaces, endpoint descriptions, run results, the layer's exception, the one framework slot
// of the process, the GPU switch and the log sink.
#include "nn/Tensor.h"

#include <QLoggingCategory>

#include <fmt/format.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Qorva::NN {

enum class FrameworkType : int { None = 0, Tensorflow = 1, Onxxruntime = 2 };
// "None", "Tensorflow", "Onxxruntime"; empty above 2.
std::string_view frameworkName(int type);

enum class RunMode : int { Unknown = 0, CPU = 1, GPU = 2 };
std::string_view runModeName(RunMode mode);

using ModelBytes = std::vector<std::uint8_t>;

struct Endpoint
{
    std::string name;
    DataType type = DataType::Error;
    DataShape shape;
};

// Either the model's output tensors (ok) or an error text.
struct RunResult
{
    bool ok = false;
    std::vector<Tensor> outputs;
    std::string error;

    static RunResult success(std::vector<Tensor> tensors) { return {true, std::move(tensors), {}}; }
    static RunResult failure(std::string text) { return {false, {}, std::move(text)}; }
};

class Exception : public std::exception
{
public:
    explicit Exception(std::string message) : text(std::move(message)) {}
    Exception(const Exception&) = default;
    const char* what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

class IModel
{
public:
    virtual ~IModel() = default;
    virtual const std::vector<Endpoint>& inputs() const = 0;
    virtual const std::vector<Endpoint>& outputs() const = 0;
    virtual RunResult run(const Tensor* tensors, std::size_t count) = 0;
};

class FrameworkApi
{
public:
    FrameworkApi();
    virtual ~FrameworkApi();
    FrameworkApi(const FrameworkApi&) = delete;
    FrameworkApi& operator=(const FrameworkApi&) = delete;

    // Null when the model cannot be made.
    virtual std::unique_ptr<IModel> createModel(RunMode mode, const void* bytes, std::size_t size,
                                                const NamesList& inputs, const NamesList& outputs,
                                                std::string_view modelName) = 0;
    // The GPU execution providers in use; empty when only the processor is used.
    virtual const std::string& accelName() const = 0;
    virtual const char* modelExtension() const = 0;
    // Makes raw model-file bytes ready for createModel, in place.
    virtual bool prepareModelBytes(ModelBytes& bytes) = 0;
    virtual int frameworkType() const = 0;
};

// The one current framework of the process, or the start-up that will yield it.
struct FrameworkSlot
{
    std::unique_ptr<FrameworkApi> api;
    std::future<FrameworkApi*> pending;
};
extern FrameworkSlot frameworkSlot;

bool isInitialized();
FrameworkApi* framework();
bool hasAccelerator(const FrameworkApi& api);

// True: no GPU execution provider may be tried. Only ever becomes true.
extern std::atomic<bool> gpuDisabled;

// Levels: 0 and 1 debug, 2 info, 3 warning, 4 critical, 5 fatal. Messages carry their own "\n".
using LogSink = void (*)(int level, const std::string& message);
extern std::atomic<LogSink> logSink;
void qtLogSink(int level, const std::string& message);
const QLoggingCategory& logCategory();

template <class... Args>
void nnlog(int level, fmt::format_string<Args...> format, Args&&... args)
{
    logSink.load()(level, fmt::format(format, std::forward<Args>(args)...));
}

} // namespace Qorva::NN
