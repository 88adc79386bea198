#pragma once
// Model files: from a model's name to its file, from the file to the deciphered bytes, and the
// process-wide cache that keeps the bytes of the last ten models in memory.
#include "nn/FrameworkApi.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Qorva::NN {

// Deciphered model bytes, shared: a model creation that reads them keeps them alive.
using ModelData = std::shared_ptr<const ModelBytes>;

// The model's file: the framework's extension is added to a name without one; a name without a
// folder is looked up in the models location.
std::filesystem::path locate_model(std::string_view name);
// The whole file, or nothing (logged) when it cannot be read or is empty.
std::optional<ModelBytes> readModelFile(const std::filesystem::path& path);
// The file of the model, read and prepared by the framework; std::runtime_error on failure.
ModelBytes load_model(std::string name);

// The bytes of one model, loaded on a task of its own.
class LoadedModel
{
public:
    explicit LoadedModel(std::string modelName);
    // A moved-from entry holds nothing and logs nothing when it goes.
    LoadedModel(LoadedModel&& other) noexcept;
    LoadedModel& operator=(LoadedModel&& other) noexcept;
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;
    ~LoadedModel();

    // Waits for the load; rethrows its failure once, after which the bytes stay empty.
    const ModelData& data();

    std::string name;
    std::future<ModelBytes> loading;
    ModelData bytes;
    std::int64_t lastUsed = 0;

private:
    void release() noexcept;

    bool live = true;
};

class LoadedModelsCache
{
public:
    LoadedModelsCache();
    LoadedModelsCache(const LoadedModelsCache&) = delete;
    LoadedModelsCache& operator=(const LoadedModelsCache&) = delete;

    // The one cache of the process.
    static LoadedModelsCache& instance();

    // Makes sure an entry for the name exists and marks it as just used.
    void prefetch(const std::string& name);
    // The model's bytes, waiting for the load; throws the load's failure (once).
    ModelData get_data(const std::string& name);
    void clear();

    std::recursive_mutex mutex;
    std::vector<LoadedModel> entries;
    std::int32_t maxEntries = 10;
};

// The time stamp of the entries: the system time in 100-nanosecond units.
std::int64_t modelTimeStamp();

} // namespace Qorva::NN
