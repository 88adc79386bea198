#include "nn/ManagerCore.h"

#include "nn/LoadedModelsCache.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <stdexcept>

namespace Qorva::NN {

namespace {

std::atomic<ManagerCore*> currentManager{nullptr};

std::unique_ptr<IModel> createSessionModel(RunMode mode, const std::string& name)
{
    // The bytes stay alive while the framework reads them.
    const ModelData bytes = LoadedModelsCache::instance().get_data(name);
    return framework()->createModel(mode, bytes->data(), bytes->size(), NamesList{}, NamesList{}, name);
}

// [CPU:a, GPU:b]
std::string sessionList(const std::vector<ModelSession>& sessions)
{
    std::vector<std::string> items;
    items.reserve(sessions.size());
    for (const ModelSession& session : sessions)
        items.push_back(fmt::format("{:s}:{:s}", runModeName(session.runMode), session.name));
    return fmt::format("[{}]", fmt::join(items, ", "));
}

} // namespace

ModelSession::ModelSession(RunMode mode, std::string_view modelName) : name(modelName), runMode(mode)
{
    nnlog(1, "ModelSession ctor( {:s}, \"{:s}\" )\n", runModeName(mode), name);
    creation = std::async(std::launch::async, &createSessionModel, mode, name);
}

std::unique_ptr<IModel>& ModelSession::model()
{
    if (creation.valid()) {
        std::future<std::unique_ptr<IModel>> pending = std::move(creation);
        created = pending.get();
    }
    return created;
}

ManagerCore::ManagerCore() { nnlog(1, "ManagerCore ctor\n"); }

ManagerCore* ManagerCore::instance()
{
    if (ManagerCore* existing = currentManager.load())
        return existing;
    std::unique_ptr<ManagerCore> made(new ManagerCore);
    ManagerCore* expected = nullptr;
    if (!currentManager.compare_exchange_strong(expected, made.get())) {
        nnlog(4, "ManagerCore already created\n");
        throw std::runtime_error("NN::ManagerCore already created");
    }
    return made.release();
}

void ManagerCore::destroyInstance() { delete currentManager.exchange(nullptr); }

ManagerCore::~ManagerCore()
{
    nnlog(1, "~ManagerCore\n");
    {
        const std::lock_guard lock(mutex);
        sessions.clear();
        LoadedModelsCache::instance().clear();
    }
}

void ManagerCore::prepare(std::span<const std::string_view> cpuNames, std::span<const std::string_view> gpuNames)
{
    nnlog(1, "ManagerCore::prepare( {}, {} )\n", cpuNames, gpuNames);
    const std::lock_guard lock(mutex);
    const auto present = [&](RunMode mode, std::string_view name) {
        return std::any_of(sessions.begin(), sessions.end(), [&](const ModelSession& session) {
            return session.runMode == mode && session.name == name;
        });
    };
    const bool complete =
        std::all_of(cpuNames.begin(), cpuNames.end(), [&](std::string_view name) { return present(RunMode::CPU, name); }) &&
        std::all_of(gpuNames.begin(), gpuNames.end(), [&](std::string_view name) { return present(RunMode::GPU, name); });
    if (complete)
        return;

    if (!sessions.empty())
        nnlog(1, "ManagerCore::prepare, rebuild list:\nOLD: {:s}\nNEW CPU: {}, GPU: {}\n", sessionList(sessions),
              cpuNames, gpuNames);
    sessions.clear();
    sessions.reserve(cpuNames.size() + gpuNames.size());
    for (std::string_view name : cpuNames)
        sessions.emplace_back(RunMode::CPU, name);
    for (std::string_view name : gpuNames)
        sessions.emplace_back(RunMode::GPU, name);
}

void ManagerCore::prepare(RunMode mode, std::span<const std::string_view> names)
{
    const std::span<const std::string_view> none;
    if (mode == RunMode::CPU)
        prepare(names, none);
    else
        prepare(none, names);
}

RunResult ManagerCore::run(RunMode mode, std::string_view modelName, std::span<const Tensor> inputs)
{
    const std::lock_guard lock(mutex);
    try {
        const std::string_view name[] = {modelName};
        const std::span<const std::string_view> one(name), none;
        if (mode == RunMode::CPU)
            prepare(one, none);
        else
            prepare(none, one);
        const auto found = std::find_if(sessions.begin(), sessions.end(), [&](const ModelSession& session) {
            return session.runMode == mode && session.name == modelName;
        });
        if (found == sessions.end())
            return RunResult::failure("ManagerCore::run - not found in list after prepare!");
        const std::unique_ptr<IModel>& model = found->model();
        if (!model) {
            std::string text = fmt::format("model {:s} for {:s} is empty (error loading?)", modelName, runModeName(mode));
            nnlog(4, "{:s}\n", text);
            return RunResult::failure(std::move(text));
        }
        nnlog(1, "ManagerCore::run( {:s}, \"{:s}\" )\n", runModeName(mode), modelName);
        return model->run(inputs.data(), inputs.size());
    } catch (const std::exception& e) {
        nnlog(4, "ManagerCore::run, exception caught: {:s}\n", e.what());
        return RunResult::failure(e.what());
    } catch (...) {
        nnlog(4, "ManagerCore::run, unknown exception caught\n");
        return RunResult::failure("ManagerCore::run - unknown exception");
    }
}

void shutdown()
{
    if (!frameworkSlot.api)
        return;
    ManagerCore::destroyInstance();
    frameworkSlot.api.reset();
}

} // namespace Qorva::NN
