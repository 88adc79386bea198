#include "nn/Framework.h"

#include "app/Locations.h"
#include "nn/GpuCheck.h"
#include "nn/OnnxRuntime.h"

#include <cerrno>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace Qorva::NN {

RunResult NoModel::run(const Tensor*, std::size_t) { return RunResult::failure("AI module disabled"); }

const std::string& NoFramework::accelName() const
{
    static const std::string none;
    return none;
}

template <>
FrameworkApi* create_api<FrameworkType::None>(std::string, const std::filesystem::path&, const std::filesystem::path&)
{
    return new NoFramework;
}

template <>
FrameworkApi* create_api<FrameworkType::Tensorflow>(std::string, const std::filesystem::path&,
                                                    const std::filesystem::path&)
{
    return new Api_Tensorflow;
}

template <>
FrameworkApi* create_api<FrameworkType::Onxxruntime>(std::string options, const std::filesystem::path& runtime,
                                                     const std::filesystem::path&)
{
    std::unique_ptr<Onnxruntime::API> api = Onnxruntime::API::create(runtime, options);
    if (!api) {
        nnlog(4, "create_api<FrameworkType::Onxxruntime> failed, switch to NoFramework\n");
        return create_api<FrameworkType::None>({}, {}, {});
    }
    return api.release();
}

void init(FrameworkType type, std::string options, const std::filesystem::path& runtime,
          const std::filesystem::path& second)
{
    nnlog(3, "NN::init( {:s}, \"{:s}\", \"{:s}\" )\n", frameworkName(static_cast<int>(type)), options,
          runtime.string());
    if (isInitialized())
        throw std::runtime_error("FrameworkApi: framework already inited");

    using Factory = FrameworkApi* (*)(std::string, const std::filesystem::path&, const std::filesystem::path&);
    Factory factory = nullptr;
    switch (type) {
    case FrameworkType::None: factory = &create_api<FrameworkType::None>; break;
    case FrameworkType::Tensorflow: factory = &create_api<FrameworkType::Tensorflow>; break;
    case FrameworkType::Onxxruntime: factory = &create_api<FrameworkType::Onxxruntime>; break;
    }
    if (!factory)
        throw std::runtime_error(
            fmt::format("FrameworkApi: can't init unknown framework '{:d}'", static_cast<int>(type)));

    applyStartupGpuSwitch();
    frameworkSlot.pending = std::async(std::launch::async, factory, std::move(options), runtime, second);
}

bool initDefault(std::string options)
{
    if (!isInitialized())
        init(FrameworkType::Onxxruntime, std::move(options), onnxRuntimePath(), {});
    return isInitialized();
}

std::string accelName()
{
    const std::string& name = framework()->accelName();
    return name.empty() ? std::string("CPU") : name;
}

RunModeInfo runModeInfo()
{
    static const RunModeInfo info = [] {
        RunModeInfo computed;
        computed.frameworkType = framework()->frameworkType();
        computed.gpuUsable = hasAccelerator(*framework());
        computed.vramGB = static_cast<std::int32_t>(bytesToGB(static_cast<std::int64_t>(adapterMemory().first)));
        return computed;
    }();
    return info;
}

bool configDisablesGpu(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error) {
        const int code = error.value();
        if (error.category() == std::generic_category() || error.category() == std::system_category()) {
            if (code == ENOENT || code == ENOTDIR || code == EINVAL)
                return false;
        }
        throw std::filesystem::filesystem_error("exists", file, error);
    }
    if (!std::filesystem::exists(status))
        return false;

    std::ifstream in(file);
    bool disabled = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const std::size_t last = line.find_last_not_of(" \t");
        const std::string_view text = std::string_view(line).substr(first, last - first + 1);
        if (text.size() < 5 || !text.starts_with("GPU="))
            continue;
        const char value = text[4];
        if (value == '0' || value == 'N' || value == 'n')
            disabled = true;
        else if ((value == 'O' || value == 'o') && text.size() > 5 && (text[5] == 'F' || text[5] == 'f'))
            disabled = true;
    }
    return disabled;
}

bool gpuDisabledByConfig()
{
    const QString found = Locations::find(Locations::CommonDoc, QStringLiteral("qorva_ai.cfg"));
    if (found.isEmpty())
        return false;
    return configDisablesGpu(std::filesystem::path(found.toStdString()));
}

void applyStartupGpuSwitch()
{
    static std::once_flag once;
    std::call_once(once, [] {
        bool disabled = false;
        try {
            disabled = gpuDisabledByConfig();
        } catch (const std::exception& e) {
            nnlog(4, "qorva_ai.cfg: {:s}\n", e.what());
        }
        if (disabled || checkDirectX12())
            gpuDisabled = true;
    });
}

} // namespace Qorva::NN
