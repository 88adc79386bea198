#include "nn/LoadedModelsCache.h"

#include "app/Locations.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace Qorva::NN {

namespace {

struct FileCloser
{
    int fd;
    ~FileCloser() { ::close(fd); }
};

struct Unmapper
{
    void* address;
    std::size_t size;
    ~Unmapper() { ::munmap(address, size); }
};

ModelBytes mapWhole(const std::filesystem::path& path)
{
    if (path.empty())
        throw std::runtime_error("empty path");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "open");
    const FileCloser closer{fd};
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        throw std::system_error(errno, std::generic_category(), "fstat");
    if (!S_ISREG(status.st_mode))
        throw std::runtime_error("not a regular file");
    if (status.st_size <= 0)
        throw std::runtime_error("the file is empty and cannot be mapped");
    const auto size = static_cast<std::size_t>(status.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "mmap");
    const Unmapper unmapper{address, size};
    const auto* first = static_cast<const std::uint8_t*>(address);
    return ModelBytes(first, first + size);
}

ModelData noBytes() { return std::make_shared<const ModelBytes>(); }

} // namespace

std::int64_t modelTimeStamp()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::filesystem::path locate_model(std::string_view name)
{
    std::filesystem::path path(name);
    if (!path.filename().has_extension())
        path += framework()->modelExtension();
    if (!path.has_parent_path()) {
        const QString file = Locations::filePath(Locations::NN, QString::fromStdString(path.string()));
        path = std::filesystem::path(file.toStdString());
        nnlog(1, "locate_model(\"{:s}\") -> \"{:s}\"\n", name, path.string());
    }
    return path;
}

std::optional<ModelBytes> readModelFile(const std::filesystem::path& path)
{
    try {
        return mapWhole(path);
    } catch (const std::exception& e) {
        nnlog(4, "Failed to load \"{:s}\": {:s}\n", path.string(), e.what());
    } catch (...) {
        nnlog(4, "Failed to load \"{:s}\"\n", path.string());
    }
    return std::nullopt;
}

ModelBytes load_model(std::string name)
{
    const std::filesystem::path path = locate_model(name);
    std::optional<ModelBytes> bytes = readModelFile(path);
    if (!bytes) {
        nnlog(4, "load_model( \"{:s}\" ), error loading \"{:s}\"\n", name, path.string());
        throw std::runtime_error(fmt::format("Error loading {:s}", path.string()));
    }
    if (!framework()->prepareModelBytes(*bytes)) {
        nnlog(4, "load_model( \"{:s}\" ), error decrypting \"{:s}\"\n", name, path.string());
        throw std::runtime_error(fmt::format("Error decrypting {:s}", path.string()));
    }
    return std::move(*bytes);
}

LoadedModel::LoadedModel(std::string modelName)
    : name(std::move(modelName)), bytes(noBytes()), lastUsed(modelTimeStamp())
{
    loading = std::async(std::launch::async, &load_model, name);
    nnlog(1, "LoadedModel( \"{:s}\" )\n", name);
}

LoadedModel::LoadedModel(LoadedModel&& other) noexcept
    : name(std::move(other.name)),
      loading(std::move(other.loading)),
      bytes(std::move(other.bytes)),
      lastUsed(other.lastUsed),
      live(std::exchange(other.live, false))
{
}

LoadedModel& LoadedModel::operator=(LoadedModel&& other) noexcept
{
    if (this != &other) {
        release();
        name = std::move(other.name);
        loading = std::move(other.loading);
        bytes = std::move(other.bytes);
        lastUsed = other.lastUsed;
        live = std::exchange(other.live, false);
    }
    return *this;
}

LoadedModel::~LoadedModel() { release(); }

void LoadedModel::release() noexcept
{
    if (live)
        nnlog(1, "~LoadedModel \"{:s}\"\n", name);
    bytes.reset();
    if (loading.valid())
        loading.wait();
    loading = {};
    live = false;
}

const ModelData& LoadedModel::data()
{
    if (loading.valid()) {
        std::future<ModelBytes> pending = std::move(loading);
        bytes = std::make_shared<const ModelBytes>(pending.get());
    }
    return bytes;
}

LoadedModelsCache::LoadedModelsCache()
{
    // The log category must outlive this cache, whose entries log when they go at exit.
    logCategory();
    entries.reserve(10);
}

LoadedModelsCache& LoadedModelsCache::instance()
{
    static LoadedModelsCache cache;
    return cache;
}

void LoadedModelsCache::prefetch(const std::string& name)
{
    nnlog(1, "LoadedModelsCache::prefetch( \"{:s}\" )\n", name);
    const std::lock_guard lock(mutex);
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const LoadedModel& entry) { return entry.name == name; });
    if (found != entries.end()) {
        found->lastUsed = modelTimeStamp();
        return;
    }
    if (maxEntries != 0 && entries.size() >= static_cast<std::size_t>(maxEntries)) {
        const auto oldest = std::min_element(entries.begin(), entries.end(), [](const LoadedModel& a, const LoadedModel& b) {
            return a.lastUsed < b.lastUsed;
        });
        *oldest = LoadedModel(name);
        return;
    }
    entries.emplace_back(name);
}

ModelData LoadedModelsCache::get_data(const std::string& name)
{
    nnlog(1, "LoadedModelsCache::get_data( \"{:s}\" )\n", name);
    const std::lock_guard lock(mutex);
    prefetch(name);
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const LoadedModel& entry) { return entry.name == name; });
    if (found == entries.end()) {
        nnlog(4, "LoadedModelsCache::get_data(\"{:s}\") - no data found after prefetch\n", name);
        throw std::runtime_error("Loaded cache: data not found after prefetch");
    }
    return found->data();
}

void LoadedModelsCache::clear()
{
    const std::lock_guard lock(mutex);
    entries.clear();
}

} // namespace Qorva::NN
