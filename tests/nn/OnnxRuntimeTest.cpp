#include "nn/OnnxRuntime.h"
#include "nn/OnnxRuntime_p.h"
#include "nn/SelfTestModel.h"

#include "NNTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace Qorva::NN;
using Qorva::NN::Onnxruntime::API;

namespace {

std::filesystem::path runtimeFile() { return NNTest::runtimeDir() / onnxRuntimeFileName; }

struct ScopedEnv
{
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() { qunsetenv(name); }
    const char* name;
};

// Every test starts with the GPU allowed and no framework; the runtime is loaded by the test.
class OnnxRuntime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gpuDisabled = false;
        frameworkSlot.pending = {};
        frameworkSlot.api.reset();
        ASSERT_EQ(Onnxruntime::current(), nullptr);
    }
    void TearDown() override
    {
        frameworkSlot.api.reset();
        gpuDisabled = false;
    }

    static std::unique_ptr<API> load(std::string_view options = {})
    {
        std::unique_ptr<API> api = API::create(runtimeFile(), options);
        if (!api)
            throw std::runtime_error("the runtime did not load from " + runtimeFile().string());
        return api;
    }

    // An NHWC float tile of size S with a known pattern.
    static Tensor tile(int size, std::vector<float>& storage)
    {
        storage.resize(static_cast<std::size_t>(size * size * 3));
        for (std::size_t i = 0; i < storage.size(); ++i)
            storage[i] = static_cast<float>(i % 11) / 10.0f;
        return Tensor(TensorInfo{DataType::Float32, {1, size, size, 3}}, storage.data());
    }

    static std::unique_ptr<IModel> modelFromFile(API& api, const char* file, const NamesList& inputs,
                                                 const NamesList& outputs)
    {
        const ModelBytes bytes = NNTest::readFile(NNTest::modelFile(file));
        return api.createModel(RunMode::CPU, bytes.data(), bytes.size(), inputs, outputs, file);
    }
};

} // namespace

TEST_F(OnnxRuntime, LoadsAndPassesItsSelfTest)
{
    const NNTest::LogCapture log;
    std::unique_ptr<API> api = load();
    EXPECT_EQ(Onnxruntime::current(), api.get());
    EXPECT_TRUE(log.has("onnxruntime loaded: true\n"));
    EXPECT_TRUE(log.has("onnxruntime version: 1.20.1\n")) << log.text();
    EXPECT_TRUE(log.has("Ort::InitApi completed\n"));
    // "test_onnx passed [CPU] <n>ms"
    const std::string prefix = "test_onnx passed [CPU] ";
    bool found = false;
    for (const std::string& line : log.messages()) {
        if (!line.starts_with(prefix) || !line.ends_with("ms\n"))
            continue;
        const std::string number = line.substr(prefix.size(), line.size() - prefix.size() - 3);
        found = !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    }
    EXPECT_TRUE(found) << log.text();
    EXPECT_FALSE(log.hasPrefix("Error")) << log.text();
    // No GPU provider on this platform.
    EXPECT_TRUE(log.has("create_gpu_session_options:\n"));
    EXPECT_TRUE(log.has("Onnxruntime GPU available: No\n"));
    EXPECT_TRUE(log.has("accel_name = \n"));
    EXPECT_TRUE(log.has("Onnxruntime::API::create completed, gpu usable: false \n"));
    EXPECT_FALSE(log.hasPrefix("Unexpected ExecutionProvider")) << log.text();
    EXPECT_FALSE(hasAccelerator(*api));
    EXPECT_EQ(api->frameworkType(), 2);
    EXPECT_STREQ(api->modelExtension(), ".ox");

    api.reset();
    EXPECT_EQ(Onnxruntime::current(), nullptr);
    EXPECT_TRUE(log.has("~FrameworkApi\n"));
    // A new API can be made once the old one is gone.
    EXPECT_NE(load(), nullptr);
}

TEST_F(OnnxRuntime, FindsTheRuntime)
{
    {
        const ScopedEnv dir("QORVA_ONNXRUNTIME_DIR", NNTest::runtimeDir().c_str());
        EXPECT_EQ(onnxRuntimePath(), runtimeFile());
        EXPECT_TRUE(std::filesystem::exists(onnxRuntimePath()));
    }
    const ScopedEnv none("QORVA_ONNXRUNTIME_DIR", nullptr);
    const std::string path = onnxRuntimePath().string();
    EXPECT_TRUE(path.ends_with("/QORVA/ONNX/libonnxruntime.so.1.20.1")) << path;

    // A path that names no file gets the library extension.
    const NNTest::LogCapture log;
    EXPECT_NE(API::create(NNTest::runtimeDir() / "libonnxruntime", {}), nullptr) << log.text();
}

TEST_F(OnnxRuntime, WithoutTheRuntimeThereIsNoApi)
{
    const NNTest::LogCapture log;
    EXPECT_EQ(API::create("/nonexistent/libonnxruntime.so", {}), nullptr);
    EXPECT_TRUE(log.hasPrefix("Failed to load onnxruntime: SharedLib::load(\"/nonexistent/libonnxruntime.so\") failed"))
        << log.text();
    EXPECT_TRUE(log.has("onnxruntime: OrtGetApiBase not found\n"));
    EXPECT_EQ(Onnxruntime::current(), nullptr);

    const NNTest::LogCapture other;
    EXPECT_EQ(API::create(QORVA_LIBRARY_WITHOUT_ORT, {}), nullptr);
    EXPECT_EQ(other.messages(), (std::vector<std::string>{"onnxruntime loaded: true\n",
                                                          "onnxruntime: OrtGetApiBase not found\n"}));
}

TEST_F(OnnxRuntime, OneApiAtATime)
{
    std::unique_ptr<API> first = load();
    const NNTest::LogCapture log;
    try {
        API::create(runtimeFile(), {});
        ADD_FAILURE() << "a second API";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "API already exists");
    }
    EXPECT_TRUE(log.has("API already exists\n"));
    EXPECT_EQ(Onnxruntime::current(), first.get());
}

TEST_F(OnnxRuntime, SwitchesThatKeepTheGpuOut)
{
    const struct
    {
        const char* options;
        const char* cpuOnly;
        bool disabled;
        const char* line;
    } cases[] = {
        {"GPU=N", "0", true, "GPU disabled, opts = \"GPU=N\"\n"},
        {"x;GPU=N;y", nullptr, true, "GPU disabled, opts = \"x;GPU=N;y\"\n"},
        {"gpu=n", nullptr, false, nullptr},
        {"", "0", false, nullptr},
        {"", "1", true, "cpu_only() = true\n"},
        {"", "yes", true, "cpu_only() = true\n"},
    };
    for (const auto& c : cases) {
        gpuDisabled = false;
        const ScopedEnv cpuOnly("ONNX_CPU_ONLY", c.cpuOnly);
        const NNTest::LogCapture log;
        std::unique_ptr<API> api = load(c.options);
        EXPECT_EQ(gpuDisabled.load(), c.disabled) << c.options << " / " << (c.cpuOnly ? c.cpuOnly : "unset");
        if (c.line) {
            EXPECT_TRUE(log.has(c.line)) << log.text();
        }
        EXPECT_EQ(log.has("disabled_gpu = true\n"), c.disabled);
        EXPECT_EQ(log.has("create_gpu_session_options:\n"), !c.disabled);
        EXPECT_FALSE(log.hasPrefix("cpu_only()") && std::string(c.options) == "GPU=N") << "registry not read";
        EXPECT_FALSE(hasAccelerator(*api));
        EXPECT_TRUE(log.hasPrefix("test_onnx passed [CPU]"));
    }
}

TEST_F(OnnxRuntime, RunsEncipheredModels)
{
    frameworkSlot.api = load();
    FrameworkApi& api = *framework();
    const struct
    {
        const char* file;
        float factor;
    } models[] = {{"identity.onnx", 1.0f}, {"scale_half.onnx", 0.5f}};
    for (const auto& m : models) {
        ModelBytes bytes = NNTest::encipher(NNTest::readFile(NNTest::modelFile(m.file)));
        ASSERT_TRUE(api.prepareModelBytes(bytes));
        std::unique_ptr<IModel> model = createModel(RunMode::CPU, bytes.data(), bytes.size(), {"input"}, {"output"}, m.file);
        ASSERT_NE(model, nullptr) << m.file;
        ASSERT_EQ(model->inputs().size(), 1u);
        EXPECT_EQ(model->inputs()[0].name, "input");
        EXPECT_EQ(model->inputs()[0].type, DataType::Float32);
        EXPECT_EQ(model->inputs()[0].shape.text(), "[1, -1, -1, 3]") << "free dimensions as the runtime reports them";
        EXPECT_EQ(model->inputs()[0].shape.elementCount(), 0u);
        for (const int size : {1, 5, 64}) {
            std::vector<float> storage;
            const Tensor in = tile(size, storage);
            const RunResult result = model->run(&in, 1);
            ASSERT_TRUE(result.ok) << result.error;
            ASSERT_EQ(result.outputs.size(), 1u);
            const Tensor& out = result.outputs[0];
            EXPECT_TRUE(out.owns());
            EXPECT_EQ(out.describe(), in.describe());
            std::vector<float> values(storage.size());
            out.copyTo(values.data(), TensorInfo{DataType::Float32, {size, size, 3}});
            for (std::size_t i = 0; i < values.size(); ++i)
                ASSERT_EQ(values[i], storage[i] * m.factor) << m.file << " S=" << size << " element " << i;
        }
    }
}

TEST_F(OnnxRuntime, MatchesEndpointNames)
{
    std::unique_ptr<API> api = load();
    const NNTest::LogCapture log;
    // The self-test model: c = a x b, a [1, 1, 1, 3], b [3].
    const ModelBytes bytes = NNTest::readFile(NNTest::modelFile("identity.onnx"));
    std::unique_ptr<IModel> any = api->createModel(RunMode::CPU, bytes.data(), bytes.size(), {}, {}, "any");
    ASSERT_NE(any, nullptr) << "empty lists accept any model";

    const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    std::unique_ptr<IModel> reordered =
        api->createModel(RunMode::CPU, Qorva::NN::test_onnx, Qorva::NN::test_onnx_size, {"b", "a"}, {"c"}, "");
    ASSERT_NE(reordered, nullptr);
    EXPECT_EQ(reordered->inputs()[0].name, "b");
    EXPECT_EQ(reordered->inputs()[1].name, "a");
    // Tensors in the order of the names: b first.
    const Tensor tensors[2] = {Tensor(TensorInfo{DataType::Float32, {3}}, b),
                               Tensor(TensorInfo{DataType::Float32, {1, 1, 1, 3}}, a)};
    const RunResult result = reordered->run(tensors, 2);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.outputs[0].describe(), "Float32 [1, 1, 1]");
    EXPECT_EQ(*static_cast<const float*>(result.outputs[0].data()), 32.0f);

    EXPECT_EQ(api->createModel(RunMode::CPU, Qorva::NN::test_onnx, Qorva::NN::test_onnx_size, {"a"}, {"c"}, ""), nullptr);
    EXPECT_TRUE(log.has("NamesList mismatch. model: [a, b => c], parameters: [a => c]\n")) << log.text();
    EXPECT_EQ(api->createModel(RunMode::CPU, Qorva::NN::test_onnx, Qorva::NN::test_onnx_size, {"a", "x"}, {"c"}, ""),
              nullptr);
}

TEST_F(OnnxRuntime, ConvertsInputsToTheModelsType)
{
    std::unique_ptr<API> api = load();
    std::unique_ptr<IModel> model = modelFromFile(*api, "identity_f16.onnx", {"input"}, {"output"});
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->inputs()[0].type, DataType::Float16);
    const float values[3] = {0.5f, 1.0f, 65504.0f};
    const Tensor in(TensorInfo{DataType::Float32, {3}}, values);
    const RunResult result = model->run(&in, 1);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.outputs[0].describe(), "Float16 [3]");
    const auto* halves = static_cast<const std::uint16_t*>(result.outputs[0].data());
    EXPECT_EQ(std::vector<std::uint16_t>(halves, halves + 3), (std::vector<std::uint16_t>{0x3800, 0x3C00, 0x7BFF}));
    float back[3] = {};
    result.outputs[0].copyTo(back, TensorInfo{DataType::Float32, {3}});
    EXPECT_EQ(std::vector<float>(back, back + 3), std::vector<float>(values, values + 3));
}

TEST_F(OnnxRuntime, RunFailures)
{
    std::unique_ptr<API> api = load();
    std::unique_ptr<IModel> model =
        api->createModel(RunMode::CPU, Qorva::NN::test_onnx, Qorva::NN::test_onnx_size, {"a", "b"}, {"c"}, "");
    ASSERT_NE(model, nullptr);
    const float values[4] = {1, 2, 3, 4};
    const Tensor one(TensorInfo{DataType::Float32, {1, 1, 1, 3}}, values);

    const NNTest::LogCapture log;
    RunResult result = model->run(&one, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Model inputs count: 2, passed on run: 1");
    EXPECT_TRUE(log.messages().empty()) << "returned without a log line";

    EXPECT_EQ(api->run(nullptr, {}).error, "Model is nullptr!");

    // A shape the operator refuses: the runtime's failure comes back as the result.
    const Tensor wrong[2] = {Tensor(TensorInfo{DataType::Float32, {1, 1, 1, 4}}, values),
                             Tensor(TensorInfo{DataType::Float32, {3}}, values)};
    result = model->run(wrong, 2);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.starts_with("API::run failed: ONNX error ")) << result.error;
    EXPECT_TRUE(result.error.ends_with("\n"));
    EXPECT_TRUE(log.has(result.error));
    EXPECT_TRUE(static_cast<Onnxruntime::Model&>(*model).privateOptions);

    // The model keeps working after a failed run.
    const Tensor right[2] = {Tensor(TensorInfo{DataType::Float32, {1, 1, 1, 3}}, values),
                             Tensor(TensorInfo{DataType::Float32, {3}}, values)};
    EXPECT_TRUE(model->run(right, 2).ok);
}

TEST_F(OnnxRuntime, ModelsThatCannotBeMade)
{
    std::unique_ptr<API> api = load();
    const NNTest::LogCapture log;
    EXPECT_EQ(api->createModel(RunMode::GPU, Qorva::NN::test_onnx, Qorva::NN::test_onnx_size, {}, {}, ""), nullptr);
    EXPECT_TRUE(log.has("GPU session requested, but GPU is not usable\n"));
    EXPECT_NE(api->createModel(RunMode::CPU, Qorva::NN::test_onnx, Qorva::NN::test_onnx_size, {}, {}, ""), nullptr);

    const std::uint8_t garbage[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02};
    EXPECT_EQ(api->createModel(RunMode::CPU, garbage, sizeof garbage, {}, {}, "garbage"), nullptr);
    EXPECT_TRUE(log.hasPrefix("ONNX error ORT_INVALID_PROTOBUF (7): ")) << log.text();

    EXPECT_EQ(modelFromFile(*api, "six_dims.onnx", {}, {}), nullptr);
    EXPECT_TRUE(log.has("Exception caught: GetDimensionsCount() = 6, MaxDims = 5\n")) << log.text();

    // An output that is not a tensor is described with type 0 and no dimensions.
    std::unique_ptr<IModel> sequence = modelFromFile(*api, "sequence_output.onnx", {"input"}, {"output"});
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->outputs()[0].type, DataType::Error);
    EXPECT_EQ(sequence->outputs()[0].shape.count, 0);
}

TEST_F(OnnxRuntime, CreateModelNeedsAFramework)
{
    try {
        createModel(RunMode::CPU, Qorva::NN::test_onnx, Qorva::NN::test_onnx_size, {}, {}, "");
        ADD_FAILURE() << "a model without a framework";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FrameworkApi not inited!");
    }
}

TEST(OnnxBinding, MatchNames)
{
    const auto endpoints = [](std::initializer_list<const char*> names) {
        std::vector<Endpoint> list;
        for (const char* name : names)
            list.push_back(Endpoint{name, DataType::Float32, {}});
        return list;
    };
    const auto namesOf = [](const std::vector<Endpoint>& list) {
        std::string text;
        for (const Endpoint& e : list)
            text += e.name;
        return text;
    };
    const struct
    {
        std::vector<Endpoint> model;
        NamesList names;
        bool match;
        const char* order;
    } cases[] = {
        {endpoints({"x", "y"}), {}, true, "xy"},
        {endpoints({"x", "y"}), {"x", "y"}, true, "xy"},
        {endpoints({"x", "y", "z"}), {"z", "x", "y"}, true, "zxy"},
        {endpoints({"x", "y"}), {"x"}, false, "xy"},
        {endpoints({"x", "y"}), {"x", "Y"}, false, "xy"},
        {endpoints({}), {}, true, ""},
    };
    for (auto c : cases) {
        EXPECT_EQ(Onnxruntime::match_names(c.model, c.names), c.match) << c.order;
        if (c.match) {
            EXPECT_EQ(namesOf(c.model), c.order);
        }
    }
}

TEST(OnnxBinding, ListsAndCodes)
{
    std::vector<Endpoint> five(5);
    try {
        Onnxruntime::to_list(five);
        ADD_FAILURE() << "five endpoints listed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "to_list(): endpoints count = 5, MaxEndpoints = 4");
    }
    EXPECT_EQ(Onnxruntime::errorCodeName(7), "ORT_INVALID_PROTOBUF");
    EXPECT_EQ(Onnxruntime::errorCodeName(11), "ORT_EP_FAIL");
    EXPECT_EQ(Onnxruntime::errorCodeName(12), "");
    EXPECT_EQ(Onnxruntime::toOrtElementType(DataType::UInt32), 12);
    EXPECT_EQ(Onnxruntime::fromOrtElementType(16), DataType::BFloat16);
    EXPECT_EQ(Onnxruntime::fromOrtElementType(8), DataType::Error) << "strings have no DataType";
    EXPECT_EQ(Onnxruntime::toOrtElementType(static_cast<DataType>(13)), 0);
    try {
        Api_Tensorflow never;
        ADD_FAILURE() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Api_Tensorflow - Not implemented yet");
    }
}

TEST(OnnxBinding, ProviderOptionRecordsAreFullyDefined)
{
    const OrtTensorRTProviderOptions tensorrt = Onnxruntime::tensorrtProviderOptions();
    const std::vector<unsigned char> zeros(sizeof tensorrt, 0);
    EXPECT_EQ(std::memcmp(&tensorrt, zeros.data(), sizeof tensorrt), 0) << "the runtime's defaults throughout";

    const OrtCUDAProviderOptions cuda = Onnxruntime::cudaProviderOptions();
    EXPECT_EQ(cuda.device_id, 0);
    EXPECT_EQ(cuda.cudnn_conv_algo_search, OrtCudnnConvAlgoSearchExhaustive);
    EXPECT_EQ(cuda.gpu_mem_limit, SIZE_MAX);
    EXPECT_EQ(cuda.arena_extend_strategy, 0);
    EXPECT_EQ(cuda.do_copy_in_default_stream, 1);
    EXPECT_EQ(cuda.has_user_compute_stream, 0);
    EXPECT_EQ(cuda.user_compute_stream, nullptr);
    EXPECT_EQ(cuda.default_memory_arena_cfg, nullptr);
    EXPECT_EQ(cuda.tunable_op_enable, 0);
    EXPECT_EQ(cuda.tunable_op_tuning_enable, 0);
    EXPECT_EQ(cuda.tunable_op_max_tuning_duration_ms, 0);
}
