#pragma once
// The AI layer's binding of ONNX Runtime, loaded at run time through its C API (version 20): the
// framework object with its environment, session options and run options, and the models it
// makes from bytes in memory.
#include "app/SharedLib.h"
#include "nn/FrameworkApi.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OrtApi;
struct OrtAllocator;
struct OrtEnv;
struct OrtRunOptions;
struct OrtSession;
struct OrtSessionOptions;
struct OrtStatus;
struct OrtThreadingOptions;

namespace Qorva::NN {

inline constexpr int OrtApiVersion = 20;

// Where the runtime library is looked for: the folder named by the environment variable
// QORVA_ONNXRUNTIME_DIR, else the maker's "ONNX" folder below the shared program files (the install
// prefix); the file is the runtime's shared library.
std::filesystem::path onnxRuntimePath();

// The runtime's version text, as the library file is named.
inline constexpr const char* onnxRuntimeFileName = "libonnxruntime.so.1.20.1";

namespace Onnxruntime {

class Model;

class API final : public FrameworkApi
{
public:
    // Loads and binds the runtime and runs the self-test. Null when the runtime cannot be bound;
    // std::runtime_error "API already exists" while another API is current.
    static std::unique_ptr<API> create(const std::filesystem::path& library, std::string_view options);
    ~API() override;

    std::unique_ptr<IModel> createModel(RunMode mode, const void* bytes, std::size_t size, const NamesList& inputs,
                                        const NamesList& outputs, std::string_view modelName) override;
    const std::string& accelName() const override { return accelerators; }
    const char* modelExtension() const override { return ".ox"; }
    bool prepareModelBytes(ModelBytes& bytes) override;
    int frameworkType() const override { return static_cast<int>(FrameworkType::Onxxruntime); }

    RunResult run(Model* model, std::span<const Tensor> tensors);

    SharedLib runtime;
    const OrtApi* ort = nullptr;
    const char* version = nullptr;
    OrtThreadingOptions* threading = nullptr;
    OrtEnv* env = nullptr;
    OrtAllocator* allocator = nullptr;
    OrtSessionOptions* cpuOptions = nullptr;
    std::vector<OrtSessionOptions*> gpuPool;
    std::mutex poolMutex;
    OrtRunOptions* cpuRunOptions = nullptr;
    OrtRunOptions* gpuRunOptions = nullptr;
    std::string accelerators;
    std::mutex nameMutex;

private:
    API(const OrtApi* table, const char* versionText);
};

// The API of the process, or null.
API* current();

// A null status passes; otherwise logs it and throws Qorva::NN::Exception with its text.
void check_status(OrtStatus* status);
// "ONNX error <code name> (<code>): <message>"; releases the status. Empty for null.
std::string status_text(OrtStatus* status);
std::string_view errorCodeName(int code);
void log_current_exception();

std::vector<std::string> available_providers(API& api);
OrtSessionOptions** create_gpu_session_options(API& api, OrtSessionOptions** out, std::string_view options);
OrtSessionOptions** create_session_options(API& api, OrtSessionOptions** out);
OrtSessionOptions* pop_session_options(API& api);
void push_session_options(API& api, OrtSessionOptions* options);
void append_accel_name(API& api, std::string_view name);

// Puts the endpoints into the order of names (an empty list matches as they are).
bool match_names(std::vector<Endpoint>& endpoints, const NamesList& names);
NamesList to_list(const std::vector<Endpoint>& endpoints);

// The runtime's tensor element type of a DataType and back; 0 for anything else.
int toOrtElementType(DataType type);
DataType fromOrtElementType(int type);

class Model final : public IModel
{
public:
    ~Model() override;
    const std::vector<Endpoint>& inputs() const override { return inputList; }
    const std::vector<Endpoint>& outputs() const override { return outputList; }
    RunResult run(const Tensor* tensors, std::size_t count) override;

    OrtSessionOptions* options = nullptr;
    OrtSession* session = nullptr;
    RunMode runMode = RunMode::CPU;
    std::vector<Endpoint> inputList;
    std::vector<Endpoint> outputList;
    bool privateOptions = false;
};

} // namespace Onnxruntime

// The stand-in for a framework that was never built; constructing it throws.
class Api_Tensorflow final : public FrameworkApi
{
public:
    Api_Tensorflow();
    std::unique_ptr<IModel> createModel(RunMode, const void*, std::size_t, const NamesList&, const NamesList&,
                                        std::string_view) override
    {
        return nullptr;
    }
    const std::string& accelName() const override { return noName; }
    const char* modelExtension() const override { return ".xx"; }
    bool prepareModelBytes(ModelBytes&) override { return false; }
    int frameworkType() const override { return static_cast<int>(FrameworkType::Tensorflow); }

private:
    std::string noName;
};

// Makes a model with the framework in use.
std::unique_ptr<IModel> createModel(RunMode mode, const void* bytes, std::size_t size, const NamesList& inputs,
                                    const NamesList& outputs, std::string_view modelName);

} // namespace Qorva::NN
