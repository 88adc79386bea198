#pragma once
// One dynamically loaded library: loaded by path, released when the object goes unless it is
// marked to stay loaded. A failed load raises std::runtime_error with the loader's own text.
#include <filesystem>
#include <string>

class SharedLib
{
public:
    // Look only in the system's library folders.
    static constexpr int SearchSystem32 = 1;

    using Handle = void*;

    SharedLib() = default;
    SharedLib(const std::filesystem::path& path, int flags);
    SharedLib(SharedLib&& other) noexcept;
    SharedLib& operator=(SharedLib&& other) noexcept;
    SharedLib(const SharedLib&) = delete;
    SharedLib& operator=(const SharedLib&) = delete;
    ~SharedLib();

    void swap(SharedLib& other) noexcept;

    static Handle load(const std::filesystem::path& path, int flags);
    void* symbol(const char* name) const;

    bool keepLoaded = false;
    Handle handle = nullptr;
    std::string name;
};
