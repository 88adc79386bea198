#pragma once
// The process-wide owner of the models that are ready to run: one session per model name and run
// mode, created on background tasks, and one model run at a time for the whole process.
#include "nn/FrameworkApi.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Qorva::NN {

// One model prepared for one run mode; the model is created on a task of its own.
class ModelSession
{
public:
    ModelSession(RunMode mode, std::string_view modelName);
    ModelSession(ModelSession&&) noexcept = default;
    ModelSession& operator=(ModelSession&&) noexcept = default;
    ModelSession(const ModelSession&) = delete;
    ModelSession& operator=(const ModelSession&) = delete;
    ~ModelSession() = default;

    // Waits for the creation; rethrows its failure once, after which the model stays null.
    std::unique_ptr<IModel>& model();

    std::string name;
    RunMode runMode = RunMode::Unknown;
    std::future<std::unique_ptr<IModel>> creation;
    std::unique_ptr<IModel> created;
};

class ManagerCore
{
public:
    // The one manager, created on the first call.
    static ManagerCore* instance();
    // Deletes the manager (waiting for creations still running) and empties the loaded-model cache.
    static void destroyInstance();

    ManagerCore(const ManagerCore&) = delete;
    ManagerCore& operator=(const ManagerCore&) = delete;
    ~ManagerCore();

    // Makes sure a session exists for every name of both lists; when one is missing the list is
    // rebuilt from these names alone.
    void prepare(std::span<const std::string_view> cpuNames, std::span<const std::string_view> gpuNames);
    // CPU: the names as CPU names; any other mode: as GPU names.
    void prepare(RunMode mode, std::span<const std::string_view> names);
    // Runs the model on the inputs, one run at a time in the process. Failures come back as the
    // result's error text.
    RunResult run(RunMode mode, std::string_view modelName, std::span<const Tensor> inputs);

    std::recursive_mutex mutex;
    std::vector<ModelSession> sessions;

private:
    ManagerCore();
};

// Destroys the manager and then the framework, when a framework exists.
void shutdown();

} // namespace Qorva::NN
