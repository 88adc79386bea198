#include "nn/OnnxRuntime.h"

#include "app/ISettings.h"
#include "app/Locations.h"
#include "nn/ModelCipher.h"
#include "nn/OnnxRuntime_p.h"
#include "nn/SelfTestModel.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <fmt/chrono.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace Qorva::NN {

std::filesystem::path onnxRuntimePath()
{
    const QByteArray folder = qgetenv("QORVA_ONNXRUNTIME_DIR");
    if (!folder.isEmpty())
        return std::filesystem::path(folder.toStdString()) / onnxRuntimeFileName;
    const QString shared = Locations::makerFolder(Locations::CSIDL_PROGRAM_FILES_COMMON);
    return std::filesystem::path(shared.toStdString()) / "ONNX" / onnxRuntimeFileName;
}

Api_Tensorflow::Api_Tensorflow() { throw std::runtime_error("Api_Tensorflow - Not implemented yet"); }

namespace Onnxruntime {

namespace {

// This platform's shared-library extension, added to a library path that names no file.
constexpr std::string_view libraryExtension = ".so";

std::atomic<API*> currentApi{nullptr};

// Providers whose enabling failed once are never tried again.
std::atomic<bool> tensorrtFailed{false};
std::atomic<bool> cudaFailed{false};
// Provider names go into the accelerator name only during the first GPU options.
std::atomic<bool> nameTheAccelerator{true};

enum ProviderRow { Cpu = 0, Dml = 1, Rocm = 2, CoreMl = 3, Cuda = 4, TensorRt = 5, ProviderRows = 6 };
constexpr std::string_view providerNames[ProviderRows] = {"CPU", "Dml", "ROCM", "CoreML", "CUDA", "Tensorrt"};

// "ONNX_CPU_ONLY" of the machine's AI settings (or the environment variable of that name): any
// value other than 0 forces the processor.
bool cpuOnly()
{
    QVariant value;
    if (qEnvironmentVariableIsSet("ONNX_CPU_ONLY")) {
        value = qEnvironmentVariable("ONNX_CPU_ONLY");
    } else {
        const QSettings store(QSettings::NativeFormat, QSettings::SystemScope, Qorva::organizationName(),
                              QStringLiteral("AI"));
        value = store.value(QStringLiteral("ONNX_CPU_ONLY"));
    }
    if (!value.isValid())
        return false;
    bool number = false;
    const qlonglong integer = value.toString().trimmed().toLongLong(&number);
    if (number)
        return integer != 0;
    return !value.toString().isEmpty();
}

std::chrono::milliseconds elapsedSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

const OrtApi& ort()
{
    API* api = currentApi.load();
    if (!api)
        throw std::runtime_error("ONNX Runtime API not created");
    return *api->ort;
}

void selfTest(API& api, RunMode mode)
{
    const char* device = mode == RunMode::GPU ? "GPU" : "CPU";
    const std::array<float, 3> a{1.0f, 2.0f, 3.0f};
    const std::array<float, 3> b{0.5f, 0.25f, 0.125f};
    Tensor inputs[2] = {Tensor(TensorInfo{DataType::Float32, {1, 1, 1, 3}}), Tensor(TensorInfo{DataType::Float32, {3}})};
    std::memcpy(inputs[0].data_rw(), a.data(), sizeof a);
    std::memcpy(inputs[1].data_rw(), b.data(), sizeof b);
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<IModel> model = api.createModel(mode, test_onnx, test_onnx_size, {"a", "b"}, {"c"}, {});
    if (!model) {
        nnlog(4, "Error registering test_onnx for {:s}\n", device);
        return;
    }
    const RunResult result = model->run(inputs, 2);
    if (result.ok)
        nnlog(2, "test_onnx passed [{:s}] {}\n", device, elapsedSince(start));
    else
        nnlog(4, "Error running test_onnx for {:s}: {:s}\n", device, result.error);
}

} // namespace

API* current() { return currentApi.load(); }

std::string_view errorCodeName(int code)
{
    static constexpr std::string_view names[] = {
        "ORT_OK",           "ORT_FAIL",          "ORT_INVALID_ARGUMENT",  "ORT_NO_SUCHFILE",
        "ORT_NO_MODEL",     "ORT_ENGINE_ERROR",  "ORT_RUNTIME_EXCEPTION", "ORT_INVALID_PROTOBUF",
        "ORT_MODEL_LOADED", "ORT_NOT_IMPLEMENTED", "ORT_INVALID_GRAPH",   "ORT_EP_FAIL"};
    return code >= 0 && code < static_cast<int>(std::size(names)) ? names[code] : std::string_view();
}

std::string status_text(OrtStatus* status)
{
    if (!status)
        return {};
    const OrtApi& api = ort();
    const int code = static_cast<int>(api.GetErrorCode(status));
    const char* message = api.GetErrorMessage(status);
    std::string text = fmt::format("ONNX error {:s} ({:d}): {:s}", errorCodeName(code), code, message ? message : "");
    api.ReleaseStatus(status);
    return text;
}

void check_status(OrtStatus* status)
{
    if (!status)
        return;
    std::string text = status_text(status);
    nnlog(4, "Throwing exception, {:s}\n", text);
    throw Exception(std::move(text));
}

void log_current_exception()
{
    try {
        throw;
    } catch (const std::exception& e) {
        nnlog(4, "Exception caught: {:s}\n", e.what());
    } catch (...) {
        nnlog(4, "Unknown exception caught\n");
    }
}

void append_accel_name(API& api, std::string_view name)
{
    const std::lock_guard lock(api.nameMutex);
    if (!api.accelerators.empty())
        api.accelerators += ' ';
    api.accelerators += name;
}

std::vector<std::string> available_providers(API& api)
{
    char** list = nullptr;
    int length = 0;
    check_status(api.ort->GetAvailableProviders(&list, &length));
    std::vector<std::string> names(list, list + length);
    check_status(api.ort->ReleaseAvailableProviders(list, length));
    return names;
}

OrtSessionOptions** create_session_options(API& api, OrtSessionOptions** out)
{
    const OrtApi& o = *api.ort;
    *out = nullptr;
    OrtSessionOptions* options = nullptr;
    check_status(o.CreateSessionOptions(&options));
    try {
        check_status(o.DisablePerSessionThreads(options));
        check_status(o.SetSessionExecutionMode(options, ORT_SEQUENTIAL));
        check_status(o.SetSessionGraphOptimizationLevel(options, ORT_ENABLE_ALL));
    } catch (...) {
        o.ReleaseSessionOptions(options);
        throw;
    }
    *out = options;
    return out;
}

OrtTensorRTProviderOptions tensorrtProviderOptions()
{
    OrtTensorRTProviderOptions options;
    std::memset(&options, 0, sizeof options); // every field zero: the runtime's defaults
    return options;
}

OrtCUDAProviderOptions cudaProviderOptions()
{
    OrtCUDAProviderOptions options;
    std::memset(static_cast<void*>(&options), 0, sizeof options);
    options.device_id = 0;
    options.cudnn_conv_algo_search = OrtCudnnConvAlgoSearchExhaustive;
    options.gpu_mem_limit = SIZE_MAX;
    options.arena_extend_strategy = 0;
    options.do_copy_in_default_stream = 1;
    options.has_user_compute_stream = 0;
    options.user_compute_stream = nullptr;
    options.default_memory_arena_cfg = nullptr;
    options.tunable_op_enable = 0;
    options.tunable_op_tuning_enable = 0;
    options.tunable_op_max_tuning_duration_ms = 0;
    return options;
}

OrtSessionOptions** create_gpu_session_options(API& api, OrtSessionOptions** out, std::string_view)
{
    const OrtApi& o = *api.ort;
    *out = nullptr;
    const bool disabled = gpuDisabled.load();
    std::array<bool, ProviderRows> offered{};
    if (!disabled) {
        for (std::string name : available_providers(api)) {
            constexpr std::string_view suffix = "ExecutionProvider";
            if (name.ends_with(suffix))
                name.erase(name.size() - suffix.size());
            bool known = false;
            for (int row = 0; row < ProviderRows; ++row) {
                if (name == providerNames[row]) {
                    offered[static_cast<std::size_t>(row)] = true;
                    known = true;
                }
            }
            if (!known)
                nnlog(4, "Unexpected ExecutionProvider: {:s}\n", name);
        }
    }
    nnlog(1, "create_gpu_session_options:{:s}\n", disabled ? " GPU disabled" : "");

    bool cloned = false;
    bool enabled = false;
    const auto cloneOnce = [&] {
        if (!*out) {
            check_status(o.CloneSessionOptions(api.cpuOptions, out));
            cloned = true;
        }
    };
    // Appends one provider to the options; a failure is remembered for the rest of the process.
    const auto tryProvider = [&](std::string_view name, std::string_view enabledText, std::atomic<bool>& failed,
                                 auto append) {
        cloneOnce();
        nnlog(1, "trying {:s}\n", name);
        const auto start = std::chrono::steady_clock::now();
        if (OrtStatus* status = append(*out)) {
            nnlog(4, "{:s} enabling failed: {:s}\n", name, status_text(status));
            failed = true;
            return;
        }
        nnlog(2, "{:s} enabled: {}\n", enabledText, elapsedSince(start));
        if (nameTheAccelerator.load())
            append_accel_name(api, name);
        enabled = true;
    };
    if (!disabled) {
        if (offered[TensorRt] && !tensorrtFailed.load()) {
            tryProvider("TensorRT", "Tensorrt", tensorrtFailed, [&](OrtSessionOptions* options) {
                const OrtTensorRTProviderOptions tensorrt = tensorrtProviderOptions();
                return o.SessionOptionsAppendExecutionProvider_TensorRT(options, &tensorrt);
            });
        }
        if (offered[Cuda] && !cudaFailed.load()) {
            tryProvider("CUDA", "CUDA", cudaFailed, [&](OrtSessionOptions* options) {
                const OrtCUDAProviderOptions cuda = cudaProviderOptions();
                return o.SessionOptionsAppendExecutionProvider_CUDA(options, &cuda);
            });
        }
        // DirectML needs Windows 10 or later; this platform has no DirectML.
    }
    if (disabled || (cloned && !enabled)) {
        if (*out)
            o.ReleaseSessionOptions(*out);
        *out = nullptr;
        const std::lock_guard lock(api.nameMutex);
        api.accelerators.clear();
    }
    nameTheAccelerator = false;
    nnlog(2, "Onnxruntime GPU available: {:s}\n", enabled ? "Yes" : "No");
    return out;
}

OrtSessionOptions* pop_session_options(API& api)
{
    const std::lock_guard lock(api.poolMutex);
    if (api.gpuPool.empty()) {
        OrtSessionOptions* options = nullptr;
        create_gpu_session_options(api, &options, {});
        return options;
    }
    OrtSessionOptions* options = api.gpuPool.back();
    api.gpuPool.pop_back();
    return options;
}

void push_session_options(API& api, OrtSessionOptions* options)
{
    if (!options)
        return;
    const std::lock_guard lock(api.poolMutex);
    api.gpuPool.push_back(options);
}

API::API(const OrtApi* table, const char* versionText) : ort(table), version(versionText) {}

std::unique_ptr<API> API::create(const std::filesystem::path& library, std::string_view options)
{
    // 1. Switches that keep the graphics card out of use.
    if (options.find("GPU=N") != std::string_view::npos) {
        nnlog(1, "GPU disabled, opts = \"{:s}\"\n", options);
        gpuDisabled = true;
    } else if (!gpuDisabled.load() && cpuOnly()) {
        nnlog(3, "cpu_only() = {}\n", true);
        gpuDisabled = true;
    }

    // 2. A path that names no file gets the platform's library extension.
    std::filesystem::path path = library;
    if (!std::filesystem::exists(path) && !path.string().ends_with(libraryExtension))
        path += std::string(libraryExtension);

    // 3. The runtime library; it stays loaded for the life of the process.
    SharedLib runtime;
    try {
        runtime = SharedLib(path, 0);
        nnlog(1, "onnxruntime loaded: {}\n", runtime.handle != nullptr);
        runtime.keepLoaded = true;
    } catch (const std::exception& e) {
        nnlog(4, "Failed to load onnxruntime: {:s}\n", e.what());
    }

    // 4. The function table.
    using GetApiBase = const OrtApiBase* (*)();
    const auto getApiBase = reinterpret_cast<GetApiBase>(runtime.symbol("OrtGetApiBase"));
    if (!getApiBase) {
        nnlog(4, "onnxruntime: OrtGetApiBase not found\n");
        return nullptr;
    }
    const OrtApiBase* base = getApiBase();
    if (!base) {
        nnlog(4, "onnxruntime: OrtGetApiBase return nullptr\n");
        return nullptr;
    }
    const OrtApi* table = base->GetApi(OrtApiVersion);
    if (!table) {
        nnlog(4, "onnxruntime: GetApi return nullptr for version {:d}\n", OrtApiVersion);
        return nullptr;
    }
    const char* versionText = base->GetVersionString();
    nnlog(1, "onnxruntime version: {:s}\n", versionText ? versionText : "");
    nnlog(1, "Ort::InitApi completed\n");

    // 5. The object; one at a time.
    std::unique_ptr<API> api(new API(table, versionText));
    API* expected = nullptr;
    if (!currentApi.compare_exchange_strong(expected, api.get())) {
        nnlog(4, "API already exists\n");
        throw std::runtime_error("API already exists");
    }
    api->runtime = std::move(runtime);
    const OrtApi& o = *table;

    // 6. Environment with global thread pools.
    check_status(o.CreateThreadingOptions(&api->threading));
    check_status(o.SetGlobalInterOpNumThreads(api->threading, 1));
    check_status(o.CreateEnvWithGlobalThreadPools(ORT_LOGGING_LEVEL_ERROR, "NN", api->threading, &api->env));
    check_status(o.DisableTelemetryEvents(api->env));
    check_status(o.GetAllocatorWithDefaultOptions(&api->allocator));

    // 7. Base session options, and the first GPU options, which name the accelerator.
    create_session_options(*api, &api->cpuOptions);
    if (!gpuDisabled.load()) {
        push_session_options(*api, pop_session_options(*api));
        nnlog(2, "accel_name = {:s}\n", api->accelerators);
    } else {
        nnlog(2, "disabled_gpu = {}\n", true);
    }

    // 8. Run options; processor runs give their arena memory back after each run.
    check_status(o.CreateRunOptions(&api->cpuRunOptions));
    check_status(o.CreateRunOptions(&api->gpuRunOptions));
    check_status(o.AddRunConfigEntry(api->cpuRunOptions, "memory.enable_memory_arena_shrinkage", "cpu:0"));

    // 9. Self-tests.
    selfTest(*api, RunMode::CPU);
    if (hasAccelerator(*api))
        selfTest(*api, RunMode::GPU);

    nnlog(1, "Onnxruntime::API::create completed, gpu usable: {} {:s}\n", hasAccelerator(*api), api->accelerators);
    return api;
}

namespace {

std::atomic<bool> terminateCalled{false};
void recordTerminate() { terminateCalled = true; }

} // namespace

API::~API()
{
    if (currentApi.load() != this)
        return; // never became current: it holds no runtime objects
    const std::terminate_handler previous = std::set_terminate(recordTerminate);
    try {
        const OrtApi& o = *ort;
        if (gpuRunOptions)
            o.ReleaseRunOptions(gpuRunOptions);
        if (cpuRunOptions)
            o.ReleaseRunOptions(cpuRunOptions);
        {
            const std::lock_guard lock(poolMutex);
            for (OrtSessionOptions* options : gpuPool)
                o.ReleaseSessionOptions(options);
            gpuPool.clear();
        }
        if (cpuOptions)
            o.ReleaseSessionOptions(cpuOptions);
        if (env)
            o.ReleaseEnv(env);
        if (threading)
            o.ReleaseThreadingOptions(threading);
    } catch (const std::exception& e) {
        nnlog(4, "~API() exception caught: {:s}\n", e.what());
    }
    currentApi = nullptr;
    std::set_terminate(previous);
    if (terminateCalled.exchange(false))
        nnlog(4, "~API(): std::terminate() called\n");
}

bool API::prepareModelBytes(ModelBytes& bytes) { return prepare_model_bytes(bytes); }

} // namespace Onnxruntime
} // namespace Qorva::NN
