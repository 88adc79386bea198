// Models over ONNX Runtime: sessions made from bytes in memory, their endpoints, and runs.
#include "nn/OnnxRuntime.h"

#include <onnxruntime_c_api.h>

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Qorva::NN {

std::unique_ptr<IModel> createModel(RunMode mode, const void* bytes, std::size_t size, const NamesList& inputs,
                                    const NamesList& outputs, std::string_view modelName)
{
    return framework()->createModel(mode, bytes, size, inputs, outputs, modelName);
}

namespace Onnxruntime {

namespace {

struct ElementPair
{
    DataType type;
    ONNXTensorElementDataType ort;
};

constexpr ElementPair elementPairs[] = {
    {DataType::Int8, ONNX_TENSOR_ELEMENT_DATA_TYPE_INT8},         {DataType::UInt8, ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT8},
    {DataType::Int16, ONNX_TENSOR_ELEMENT_DATA_TYPE_INT16},       {DataType::UInt16, ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT16},
    {DataType::Int32, ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32},       {DataType::UInt32, ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT32},
    {DataType::Int64, ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64},       {DataType::UInt64, ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT64},
    {DataType::Float32, ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT},     {DataType::Float64, ONNX_TENSOR_ELEMENT_DATA_TYPE_DOUBLE},
    {DataType::Float16, ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT16},   {DataType::BFloat16, ONNX_TENSOR_ELEMENT_DATA_TYPE_BFLOAT16},
};

// Releases runtime values on every way out.
struct Values
{
    const OrtApi& ort;
    std::array<OrtValue*, MaxEndpoints> items{};

    ~Values()
    {
        for (OrtValue* value : items)
            if (value)
                ort.ReleaseValue(value);
    }
};

TensorInfo tensor_info_from_shape(const OrtApi& o, const OrtTensorTypeAndShapeInfo* info)
{
    TensorInfo result;
    ONNXTensorElementDataType element = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
    check_status(o.GetTensorElementType(info, &element));
    result.type = fromOrtElementType(static_cast<int>(element));
    std::size_t count = 0;
    check_status(o.GetDimensionsCount(info, &count));
    if (count > static_cast<std::size_t>(MaxDims))
        throw std::runtime_error(fmt::format("GetDimensionsCount() = {:d}, MaxDims = {:d}", count, MaxDims));
    check_status(o.GetDimensions(info, result.shape.dims.data(), count));
    result.shape.count = static_cast<std::int32_t>(count);
    return result;
}

TensorInfo tensor_info_from_type(const OrtApi& o, const OrtTypeInfo* info)
{
    if (!info)
        return {};
    ONNXType kind = ONNX_TYPE_UNKNOWN;
    check_status(o.GetOnnxTypeFromTypeInfo(info, &kind));
    if (kind != ONNX_TYPE_TENSOR)
        return {};
    const OrtTensorTypeAndShapeInfo* tensor = nullptr;
    check_status(o.CastTypeInfoToTensorInfo(info, &tensor));
    return tensor_info_from_shape(o, tensor);
}

OrtValue* to_ort_value(API& api, const Tensor& tensor)
{
    const OrtApi& o = *api.ort;
    OrtValue* value = nullptr;
    check_status(o.CreateTensorAsOrtValue(api.allocator, tensor.shape.dims.data(),
                                          static_cast<std::size_t>(tensor.shape.count),
                                          static_cast<ONNXTensorElementDataType>(toOrtElementType(tensor.type)), &value));
    try {
        void* data = nullptr;
        check_status(o.GetTensorMutableData(value, &data));
        if (tensor.byteSize() != 0)
            std::memcpy(data, tensor.data(), tensor.byteSize());
    } catch (...) {
        o.ReleaseValue(value);
        throw;
    }
    return value;
}

// Reads count endpoints through the session's name and type queries.
template <class NameQuery, class TypeQuery>
void readEndpoints(API& api, OrtSession* session, std::size_t count, std::vector<Endpoint>& into, NameQuery nameOf,
                   TypeQuery typeOf)
{
    const OrtApi& o = *api.ort;
    into.assign(count, Endpoint{});
    for (std::size_t i = 0; i < count; ++i) {
        char* name = nullptr;
        check_status(nameOf(session, i, api.allocator, &name));
        into[i].name = name ? name : "";
        api.allocator->Free(api.allocator, name);
        OrtTypeInfo* type = nullptr;
        check_status(typeOf(session, i, &type));
        try {
            const TensorInfo info = tensor_info_from_type(o, type);
            into[i].type = info.type;
            into[i].shape = info.shape;
        } catch (...) {
            if (type)
                o.ReleaseTypeInfo(type);
            throw;
        }
        if (type)
            o.ReleaseTypeInfo(type);
    }
}

std::string joinNames(const std::vector<Endpoint>& endpoints)
{
    std::string text;
    for (const Endpoint& endpoint : endpoints) {
        if (!text.empty())
            text += ", ";
        text += endpoint.name;
    }
    return text;
}

std::string joinNames(const NamesList& names)
{
    std::string text;
    for (int i = 0; i < names.count; ++i) {
        if (i)
            text += ", ";
        text += names.names[static_cast<std::size_t>(i)];
    }
    return text;
}

} // namespace

int toOrtElementType(DataType type)
{
    for (const ElementPair& pair : elementPairs)
        if (pair.type == type)
            return static_cast<int>(pair.ort);
    return ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
}

DataType fromOrtElementType(int type)
{
    for (const ElementPair& pair : elementPairs)
        if (static_cast<int>(pair.ort) == type)
            return pair.type;
    return DataType::Error;
}

bool match_names(std::vector<Endpoint>& endpoints, const NamesList& names)
{
    if (names.count == 0)
        return true;
    if (static_cast<std::size_t>(names.count) != endpoints.size())
        return false;
    const auto nameAt = [&](std::size_t i) { return std::string_view(names.names[i]); };
    bool inOrder = true;
    for (std::size_t i = 0; i < endpoints.size() && inOrder; ++i)
        inOrder = endpoints[i].name == nameAt(i);
    if (inOrder)
        return true;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        std::size_t j = i;
        while (j < endpoints.size() && endpoints[j].name != nameAt(i))
            ++j;
        if (j == endpoints.size())
            return false;
        if (j != i)
            std::swap(endpoints[i], endpoints[j]);
    }
    return true;
}

NamesList to_list(const std::vector<Endpoint>& endpoints)
{
    if (endpoints.size() > static_cast<std::size_t>(MaxEndpoints))
        throw std::runtime_error(
            fmt::format("to_list(): endpoints count = {:d}, MaxEndpoints = {:d}", endpoints.size(), MaxEndpoints));
    NamesList list;
    for (const Endpoint& endpoint : endpoints)
        list.names[static_cast<std::size_t>(list.count++)] = endpoint.name.c_str();
    return list;
}

std::unique_ptr<IModel> API::createModel(RunMode mode, const void* bytes, std::size_t size, const NamesList& inputs,
                                         const NamesList& outputs, std::string_view modelName)
{
    if (mode == RunMode::GPU && !hasAccelerator(*this)) {
        nnlog(4, "GPU session requested, but GPU is not usable\n");
        return nullptr;
    }
    auto model = std::make_unique<Model>();
    model->runMode = mode;
    const OrtApi& o = *ort;

    if (mode != RunMode::GPU) {
        model->options = cpuOptions;
    } else if (modelName.find("Mask_v") != std::string_view::npos) {
        create_gpu_session_options(*this, &model->options, {});
        // Made for this model alone: never pooled, also when an override below fails.
        model->privateOptions = true;
        if (model->options) {
            for (const char* dimension : {"height", "width"}) {
                if (OrtStatus* status = o.AddFreeDimensionOverrideByName(model->options, dimension, 1024)) {
                    nnlog(4, "{:s}\n", status_text(status));
                    return nullptr;
                }
            }
        }
    } else {
        model->options = pop_session_options(*this);
    }
    if (!model->options) {
        nnlog(4, "GPU session options is nullptr\n");
        return nullptr;
    }

    if (OrtStatus* status = o.CreateSessionFromArray(env, bytes, size, model->options, &model->session)) {
        nnlog(4, "{:s}\n", status_text(status));
        return nullptr;
    }
    if (!model->session) {
        nnlog(4, "Create session failed, nullptr\n");
        return nullptr;
    }

    try {
        std::size_t count = 0;
        check_status(o.SessionGetInputCount(model->session, &count));
        readEndpoints(*this, model->session, count, model->inputList, o.SessionGetInputName, o.SessionGetInputTypeInfo);
        check_status(o.SessionGetOutputCount(model->session, &count));
        readEndpoints(*this, model->session, count, model->outputList, o.SessionGetOutputName,
                      o.SessionGetOutputTypeInfo);
        if (match_names(model->inputList, inputs) && match_names(model->outputList, outputs))
            return model;
        nnlog(4, "NamesList mismatch. model: [{:s} => {:s}], parameters: [{:s} => {:s}]\n", joinNames(model->inputList),
              joinNames(model->outputList), joinNames(inputs), joinNames(outputs));
    } catch (...) {
        log_current_exception();
    }
    return nullptr;
}

RunResult API::run(Model* model, std::span<const Tensor> tensors)
{
    if (!model)
        return RunResult::failure("Model is nullptr!");
    if (!model->session)
        return RunResult::failure("Model: session is nullptr");
    if (tensors.size() != model->inputList.size())
        return RunResult::failure(
            fmt::format("Model inputs count: {:d}, passed on run: {:d}", model->inputList.size(), tensors.size()));

    const OrtApi& o = *ort;
    const NamesList inputNames = to_list(model->inputList);
    const NamesList outputNames = to_list(model->outputList);

    Values inputs{o};
    for (std::size_t i = 0; i < tensors.size(); ++i) {
        const DataType wanted = model->inputList[i].type;
        if (tensors[i].type == wanted) {
            inputs.items[i] = to_ort_value(*this, tensors[i]);
        } else {
            const Tensor converted = tensors[i].convertTo(wanted);
            inputs.items[i] = to_ort_value(*this, converted);
        }
    }

    Values outputs{o};
    OrtRunOptions* options = model->runMode == RunMode::GPU ? gpuRunOptions : cpuRunOptions;
    if (OrtStatus* status = o.Run(model->session, options, inputNames.names.data(), inputs.items.data(),
                                  tensors.size(), outputNames.names.data(), model->outputList.size(),
                                  outputs.items.data())) {
        std::string text = fmt::format("API::run failed: {:s}\n", status_text(status));
        nnlog(4, "{:s}", text);
        model->privateOptions = true;
        return RunResult::failure(std::move(text));
    }

    std::vector<Tensor> results;
    results.reserve(model->outputList.size());
    for (std::size_t i = 0; i < model->outputList.size(); ++i) {
        OrtTensorTypeAndShapeInfo* shape = nullptr;
        check_status(o.GetTensorTypeAndShape(outputs.items[i], &shape));
        TensorInfo info;
        try {
            info = tensor_info_from_shape(o, shape);
        } catch (...) {
            o.ReleaseTensorTypeAndShapeInfo(shape);
            throw;
        }
        o.ReleaseTensorTypeAndShapeInfo(shape);
        Tensor tensor(info);
        void* data = nullptr;
        check_status(o.GetTensorMutableData(outputs.items[i], &data));
        if (tensor.byteSize() != 0)
            std::memcpy(tensor.data_rw(), data, tensor.byteSize());
        results.push_back(std::move(tensor));
    }
    return RunResult::success(std::move(results));
}

RunResult Model::run(const Tensor* tensors, std::size_t count)
{
    API* api = current();
    if (!api)
        throw std::runtime_error("FrameworkApi not inited!");
    return api->run(this, std::span<const Tensor>(tensors, count));
}

Model::~Model()
{
    API* api = current();
    if (!api)
        return;
    const OrtApi& o = *api->ort;
    if (session)
        o.ReleaseSession(session);
    if (runMode == RunMode::GPU && !privateOptions)
        push_session_options(*api, std::exchange(options, nullptr));
    else if (runMode != RunMode::GPU)
        options = nullptr;
    if (options)
        o.ReleaseSessionOptions(options);
}

} // namespace Onnxruntime
} // namespace Qorva::NN
