#pragma once
// Pieces of the runtime binding that need the runtime's C API header.
#include <onnxruntime_c_api.h>

namespace Qorva::NN::Onnxruntime {

// The provider option records, every byte set before the fields the binding chooses.
OrtTensorRTProviderOptions tensorrtProviderOptions();
OrtCUDAProviderOptions cudaProviderOptions();

} // namespace Qorva::NN::Onnxruntime
