#include "nn/Tensor.h"

#include "nn/Convert.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace Qorva::NN {

DataShape::DataShape(std::initializer_list<std::int32_t> sizes)
{
    if (sizes.size() > static_cast<std::size_t>(MaxDims))
        throw std::runtime_error("DataShape: too many dimensions");
    for (const std::int32_t size : sizes)
        dims[static_cast<std::size_t>(count++)] = size;
}

std::uint64_t DataShape::elementCount() const
{
    std::uint64_t elements = 1;
    for (int i = 0; i < count; ++i) {
        if (dims[static_cast<std::size_t>(i)] <= 0)
            return 0;
        elements *= static_cast<std::uint64_t>(dims[static_cast<std::size_t>(i)]);
    }
    return elements;
}

std::string DataShape::text() const
{
    std::string joined;
    for (int i = 0; i < count; ++i) {
        if (i)
            joined += ", ";
        joined += std::to_string(dims[static_cast<std::size_t>(i)]);
    }
    return fmt::format("[{}]", joined);
}

NamesList::NamesList(std::initializer_list<const char*> list)
{
    if (list.size() > static_cast<std::size_t>(MaxEndpoints))
        throw std::runtime_error("NamesList: too many elements");
    for (const char* name : list)
        names[static_cast<std::size_t>(count++)] = name;
}

Tensor::Tensor(const TensorInfo& info) : TensorInfo(info)
{
    block = new std::byte[byteSize()];
    owning = true;
}

Tensor::Tensor(const TensorInfo& info, const void* elements)
    : TensorInfo(info), block(const_cast<void*>(elements)), readOnlyFlag(true)
{
}

Tensor::Tensor(Tensor&& other) noexcept
    : TensorInfo(std::exchange(static_cast<TensorInfo&>(other), TensorInfo{})),
      block(std::exchange(other.block, nullptr)),
      owning(std::exchange(other.owning, false)),
      readOnlyFlag(std::exchange(other.readOnlyFlag, false))
{
}

Tensor& Tensor::operator=(Tensor&& other) noexcept
{
    if (this != &other) {
        release();
        static_cast<TensorInfo&>(*this) = std::exchange(static_cast<TensorInfo&>(other), TensorInfo{});
        block = std::exchange(other.block, nullptr);
        owning = std::exchange(other.owning, false);
        readOnlyFlag = std::exchange(other.readOnlyFlag, false);
    }
    return *this;
}

Tensor::~Tensor() { release(); }

void Tensor::release() noexcept
{
    if (owning && block)
        delete[] static_cast<std::byte*>(block);
    block = nullptr;
}

void* Tensor::data_rw()
{
    if (readOnlyFlag)
        throw std::runtime_error("data_rw() called for read-only Tensor");
    return block;
}

std::size_t Tensor::byteSize() const { return static_cast<std::size_t>(shape.elementCount()) * elementSize(type); }

std::string Tensor::describe() const { return fmt::format("{:s} {:s}", dataTypeName(type), shape.text()); }

Tensor Tensor::convertTo(DataType to) const
{
    if (to == type) {
        Tensor view(*this, block);
        view.readOnlyFlag = readOnlyFlag;
        return view;
    }
    Tensor converted(TensorInfo{to, shape});
    convert_n(converted.block, to, block, type, shape.elementCount());
    return converted;
}

void Tensor::copyTo(void* destination, const TensorInfo& info) const
{
    const std::uint64_t count = shape.elementCount();
    if (count != info.shape.elementCount()) {
        const Tensor target(info, destination);
        throw std::runtime_error(fmt::format("Tensor {:s}, attempt to save as {:s}", describe(), target.describe()));
    }
    if (count == 0)
        return;
    if (info.type == type)
        std::memcpy(destination, block, byteSize());
    else
        convert_n(destination, info.type, block, type, count);
}

} // namespace Qorva::NN
