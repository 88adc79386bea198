#pragma once
// Tensors of the AI layer: a flat block of elements of one type with a shape of at most five
// dimensions, owned or viewed, and the fixed-capacity name lists that name a model's endpoints.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Qorva::NN {

enum class DataType : std::int32_t {
    Error = 0,
    Int8 = 1,
    UInt8 = 2,
    Int16 = 3,
    UInt16 = 4,
    Int32 = 5,
    UInt32 = 6,
    Int64 = 7,
    UInt64 = 8,
    Float32 = 9,
    Float64 = 10,
    Float16 = 11,
    BFloat16 = 12,
};

inline constexpr int MaxDims = 5;
inline constexpr int MaxEndpoints = 4;

// Bytes of one element; 0 for codes outside 1 to 12.
std::size_t elementSize(DataType type);
// The type's name; empty for codes above 12.
std::string_view dataTypeName(DataType type);

struct DataShape
{
    std::int32_t count = 0;
    std::array<std::int64_t, MaxDims> dims{};

    DataShape() = default;
    DataShape(std::initializer_list<std::int32_t> sizes);

    // 1 for no dimensions; 0 as soon as a dimension is 0 or negative.
    std::uint64_t elementCount() const;
    // "[1, 512, 512, 3]"
    std::string text() const;
};

struct NamesList
{
    std::array<const char*, MaxEndpoints> names{};
    std::int32_t count = 0;

    NamesList() = default;
    NamesList(std::initializer_list<const char*> list);
};

struct TensorInfo
{
    DataType type = DataType::Error;
    DataShape shape;
};

class Tensor : public TensorInfo
{
public:
    Tensor() = default;
    // Owning: a new block of byteSize() bytes, contents undefined until written.
    explicit Tensor(const TensorInfo& info);
    // Read-only view of elements the caller keeps alive.
    Tensor(const TensorInfo& info, const void* elements);
    Tensor(Tensor&& other) noexcept;
    Tensor& operator=(Tensor&& other) noexcept;
    Tensor(const Tensor&) = delete;
    Tensor& operator=(const Tensor&) = delete;
    ~Tensor();

    const void* data() const { return block; }
    void* data_rw();
    bool owns() const { return owning; }
    bool readOnly() const { return readOnlyFlag; }

    std::size_t byteSize() const;
    // "Float32 [1, 512, 512, 3]"
    std::string describe() const;

    // The same type gives a view of this block; another type an owned, converted tensor.
    Tensor convertTo(DataType to) const;
    // Copies (converting when the types differ) into a block described by info.
    void copyTo(void* destination, const TensorInfo& info) const;

private:
    void release() noexcept;

    void* block = nullptr;
    bool owning = false;
    bool readOnlyFlag = false;
};

} // namespace Qorva::NN
