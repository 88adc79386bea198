#include "app/SharedLib.h"

#include <cerrno>
#include <dlfcn.h>
#include <fmt/format.h>

#include <stdexcept>
#include <utility>

namespace {

// The folders the system loader searches by default on this platform.
const char* const systemFolders[] = {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64",
                                     "/lib", "/usr/lib"};

void release(SharedLib::Handle handle)
{
    if (handle)
        dlclose(handle);
}

} // namespace

SharedLib::SharedLib(const std::filesystem::path& path, int flags) : handle(load(path, flags)) {}

SharedLib::SharedLib(SharedLib&& other) noexcept
    : keepLoaded(other.keepLoaded), handle(std::exchange(other.handle, nullptr)), name(std::move(other.name))
{
}

SharedLib& SharedLib::operator=(SharedLib&& other) noexcept
{
    if (this != &other) {
        release(handle);
        handle = std::exchange(other.handle, nullptr);
        keepLoaded = other.keepLoaded;
        name = std::move(other.name);
    }
    return *this;
}

SharedLib::~SharedLib()
{
    if (!keepLoaded)
        release(handle);
}

void SharedLib::swap(SharedLib& other) noexcept
{
    std::swap(handle, other.handle);
    std::swap(keepLoaded, other.keepLoaded);
    std::swap(name, other.name);
}

SharedLib::Handle SharedLib::load(const std::filesystem::path& path, int flags)
{
    dlerror(); // forget any earlier error
    errno = 0;
    Handle handle = nullptr;
    std::string message;
    if (flags & SearchSystem32) {
        // Only the file name counts, looked up in the system folders.
        const std::filesystem::path file = path.filename();
        for (const char* folder : systemFolders) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / file;
            std::error_code ec;
            if (!std::filesystem::exists(candidate, ec))
                continue;
            handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle)
                return handle;
            const char* error = dlerror();
            message = error ? error : "";
        }
        if (message.empty())
            message = fmt::format("{:s}: cannot open shared object file: No such file or directory", file.string());
        errno = ENOENT;
    } else {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle)
            return handle;
        const char* error = dlerror();
        message = error ? error : "";
    }
    // The loader gives no error number of its own; the system's one when it set it, else a
    // generic "cannot access a needed shared library".
    const int code = errno != 0 ? errno : ELIBACC;
    throw std::runtime_error(
        fmt::format("SharedLib::load(\"{:s}\") failed, error code {:d}: {:s}", path.string(), code, message));
}

void* SharedLib::symbol(const char* symbolName) const
{
    if (!handle || !symbolName)
        return nullptr;
    return dlsym(handle, symbolName);
}
