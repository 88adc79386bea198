#pragma once
// Start-up of the AI layer's framework: the empty framework that stands in when no runtime can be
// used, the asynchronous start-up with its factories, the run-mode queries and the start-up switch
// that keeps the graphics card out of use.
#include "nn/FrameworkApi.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Qorva::NN {

// Every model run fails with "AI module disabled".
class NoModel final : public IModel
{
public:
    const std::vector<Endpoint>& inputs() const override { return inputList; }
    const std::vector<Endpoint>& outputs() const override { return outputList; }
    RunResult run(const Tensor* tensors, std::size_t count) override;

private:
    std::vector<Endpoint> inputList;
    std::vector<Endpoint> outputList;
};

// The framework of a machine without a usable runtime.
class NoFramework final : public FrameworkApi
{
public:
    std::unique_ptr<IModel> createModel(RunMode, const void*, std::size_t, const NamesList&, const NamesList&,
                                        std::string_view) override
    {
        return std::make_unique<NoModel>();
    }
    const std::string& accelName() const override;
    const char* modelExtension() const override { return ".ox"; }
    bool prepareModelBytes(ModelBytes&) override { return true; }
    int frameworkType() const override { return static_cast<int>(FrameworkType::None); }
};

struct RunModeInfo
{
    std::int32_t frameworkType = 0;
    bool gpuUsable = false;
    std::int32_t vramGB = 0;
};

// The factories, one per framework type: a new framework owned by the caller.
template <FrameworkType Type>
FrameworkApi* create_api(std::string options, const std::filesystem::path& runtime, const std::filesystem::path& second);
template <>
FrameworkApi* create_api<FrameworkType::None>(std::string, const std::filesystem::path&, const std::filesystem::path&);
template <>
FrameworkApi* create_api<FrameworkType::Tensorflow>(std::string, const std::filesystem::path&,
                                                    const std::filesystem::path&);
template <>
FrameworkApi* create_api<FrameworkType::Onxxruntime>(std::string, const std::filesystem::path&,
                                                     const std::filesystem::path&);

// Starts the framework on a task of its own and returns at once. Throws std::runtime_error when a
// framework exists or the type is unknown.
void init(FrameworkType type, std::string options, const std::filesystem::path& runtime,
          const std::filesystem::path& second);
// Starts the ONNX Runtime framework unless one is there, and waits for it: true when one exists.
bool initDefault(std::string options);

// The accelerator's name, "CPU" when the processor alone is used.
std::string accelName();
// Computed on the first call, then the same for the life of the process.
RunModeInfo runModeInfo();

// Whether the configuration file "qorva_ai.cfg" (shared documents folder) turns the GPU off.
// Throws std::filesystem::filesystem_error when the file's status cannot be read.
bool gpuDisabledByConfig();
// The same test of one file: a line "GPU=" followed by 0, N, n, O/o then F/f turns it off.
bool configDisablesGpu(const std::filesystem::path& file);
// The GPU switch's start value, taken once, before the first framework start-up: the
// configuration file, then the adapter check. A file-system error is only logged.
void applyStartupGpuSwitch();

} // namespace Qorva::NN
