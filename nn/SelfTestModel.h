#pragma once
// The one-operator model (c = a x b) that the runtime binding runs as its self-test.
#include <cstddef>

namespace Qorva::NN {

extern const unsigned char test_onnx[];
extern const std::size_t test_onnx_size;

} // namespace Qorva::NN
