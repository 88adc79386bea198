#include "nn/Convert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace Qorva::NN;

namespace {

// One element as raw bytes.
struct Value
{
    DataType type;
    std::vector<std::uint8_t> bytes;

    template <class T>
    static Value of(DataType type, T x)
    {
        Value v{type, std::vector<std::uint8_t>(sizeof(T))};
        std::memcpy(v.bytes.data(), &x, sizeof(T));
        return v;
    }
};

Value i8(std::int8_t x) { return Value::of(DataType::Int8, x); }
Value u8(std::uint8_t x) { return Value::of(DataType::UInt8, x); }
Value i16(std::int16_t x) { return Value::of(DataType::Int16, x); }
Value u16(std::uint16_t x) { return Value::of(DataType::UInt16, x); }
Value i32(std::int32_t x) { return Value::of(DataType::Int32, x); }
Value u32(std::uint32_t x) { return Value::of(DataType::UInt32, x); }
Value i64(std::int64_t x) { return Value::of(DataType::Int64, x); }
Value u64(std::uint64_t x) { return Value::of(DataType::UInt64, x); }
Value f32(float x) { return Value::of(DataType::Float32, x); }
Value f32bits(std::uint32_t bits) { return Value::of(DataType::Float32, bits); }
Value f64(double x) { return Value::of(DataType::Float64, x); }
Value f16(std::uint16_t bits) { return Value::of(DataType::Float16, bits); }
Value bf16(std::uint16_t bits) { return Value::of(DataType::BFloat16, bits); }

struct ConvertCase
{
    Value from;
    Value want;
    const char* why;
};

std::string describe(const Value& v)
{
    std::string text(dataTypeName(v.type));
    text += " 0x";
    for (auto it = v.bytes.rbegin(); it != v.bytes.rend(); ++it) {
        static const char digits[] = "0123456789abcdef";
        text += digits[*it >> 4];
        text += digits[*it & 15];
    }
    return text;
}

} // namespace

TEST(TensorConversion, MatchesWorkedExamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ConvertCase cases[] = {
        {f32(0.5f), u8(127), "127.5 truncated"},
        {f32(0.5f), i8(63), "63.5 truncated"},
        {u8(255), f32(1.0f), "full scale is exactly 1"},
        {u8(128), i8(63), "128 * 127 / 255 = 63.75"},
        {f32(2.0f), u16(65535), "above 1 saturates"},
        {f32(-1.0f), u8(0), "negative to unsigned gives 0"},
        {f32(-1.0f), u32(0), "negative to unsigned gives 0"},
        {f32(-1.0f), i8(-127), "-1 is -scale"},
        {f32(1.0f), i8(127), "1 is the scale"},
        {f32(1.0f), i64(std::numeric_limits<std::int64_t>::max()), "2^63 saturates to the largest Int64"},
        {f32(1.0f), u64(std::numeric_limits<std::uint64_t>::max()), "2^64 saturates to the largest UInt64"},
        {f32(-1.0f), i64(std::numeric_limits<std::int64_t>::min()), "-2^63 is representable"},
        {i8(-128), f32(static_cast<float>(-128.0 / 127.0)), "below -1"},
        {i8(-128), i16(-32768), "exact integer path, then saturation"},
        {i8(-128), u16(0), "negative to unsigned"},
        {u8(200), u16(51400), "x * 257"},
        {u8(255), u32(4294967295u), "x * 16843009"},
        {u16(65535), u32(4294967295u), "x * 65537"},
        {u32(4294967295u), i32(2147483647), "product exact in 64 bits"},
        {i32(-2147483647 - 1), u32(0), "negative to unsigned"},
        {i64(std::numeric_limits<std::int64_t>::min()), f32(-1.0f), "x times 2^-63"},
        {u64(std::uint64_t(1) << 63), f64(0.5), "x times 2^-64"},
        {i64(std::numeric_limits<std::int64_t>::max()), u8(255), "rounded to binary64 first: 2^63"},
        {i64(-(std::int64_t(1) << 62)), u64(0), "negative to UInt64"},
        {f64(0.25), f32(0.25f), "floating to floating keeps the number"},
        {f64(std::nan("")), i32(0), "NaN to an integer gives 0"},
        {f32(65504.0f), f16(0x7BFF), "largest finite half"},
        {f32(65520.0f), f16(0x7C00), "rounds to infinity"},
        {f32(1e-8f), f16(0x0000), "too small even for a subnormal"},
        {f32bits(0xFFC00000u), f16(0xFE00), "a negative NaN keeps its sign"},
        {f32(std::ldexp(1.0f, -24)), f16(0x0001), "smallest subnormal"},
        {f32(-2.0f), f16(0xC000), "sign put back"},
        {f32(1.0f + std::ldexp(1.0f, -11)), f16(0x3C00), "tie rounds to even (down)"},
        {f32(1.0f + 3 * std::ldexp(1.0f, -11)), f16(0x3C02), "tie rounds to even (up)"},
        {f16(0x0001), f32(std::ldexp(1.0f, -24)), "subnormal decodes exactly"},
        {f16(0x3C00), f32(1.0f), "one"},
        {f16(0xFC00), f32(-std::numeric_limits<float>::infinity()), "negative infinity"},
        {f16(0x3800), u8(127), "half decoded, then scaled"},
        {u8(255), f16(0x3C00), "integer to half through its normalised value"},
        {f32(1.0f), bf16(0x3F80), "one"},
        {f32(nan), bf16(0x7FC1), "NaN"},
        {f32(-nan), bf16(0x7FC1), "NaN loses its sign"},
        {f32bits(0x3F808000u), bf16(0x3F80), "tie rounds to even (down)"},
        {f32bits(0x3F818000u), bf16(0x3F82), "tie rounds to even (up)"},
        {bf16(0x7F81), f32bits(0x7FC00000u), "any NaN decodes to the positive quiet NaN"},
        {bf16(0xBF80), f32(-1.0f), "sign kept"},
        {f16(0x3C00), bf16(0x3F80), "half to bfloat16"},
        {f32bits(0x7FC12345u), f32bits(0x7FC12345u), "equal types copy NaN payloads"},
        {f16(0x7E01), f16(0x7E01), "equal types copy bits"},
    };
    for (const ConvertCase& c : cases) {
        std::vector<std::uint8_t> out(c.want.bytes.size(), 0xAA);
        convert_n(out.data(), c.want.type, c.from.bytes.data(), c.from.type, 1);
        EXPECT_EQ(describe(Value{c.want.type, out}), describe(c.want)) << describe(c.from) << ": " << c.why;
    }
}

TEST(TensorConversion, ConvertsWholeArrays)
{
    const float in[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.5f, -0.5f};
    std::uint16_t out[6] = {};
    convert_n(out, DataType::UInt16, in, DataType::Float32, 6);
    EXPECT_EQ(std::vector<std::uint16_t>(out, out + 6), (std::vector<std::uint16_t>{0, 16383, 32767, 65535, 65535, 0}));

    std::uint16_t halves[6] = {};
    convert_n(halves, DataType::Float16, in, DataType::Float32, 6);
    float back[6] = {};
    convert_n(back, DataType::Float32, halves, DataType::Float16, 6);
    EXPECT_EQ(std::vector<float>(back, back + 6), std::vector<float>(in, in + 6)) << "exact in binary16";
}

TEST(TensorConversion, ElementToFloat)
{
    const std::int16_t values[] = {0, 32767, -32767};
    EXPECT_EQ(convert_element_n_to_float(values, DataType::Int16, 1), 1.0f);
    EXPECT_EQ(convert_element_n_to_float(values, DataType::Int16, 2), -1.0f);
}

TEST(TensorConversion, UnknownTypesRaiseTheirTexts)
{
    const float one = 1.0f;
    std::uint8_t out[16] = {};
    const struct
    {
        DataType to, from;
        const char* message;
    } cases[] = {
        {DataType::Error, DataType::Float32, "convert_n() Float32 [9] => Error [0]"},
        {static_cast<DataType>(13), DataType::Float32, "convert_n() Float32 [9] =>  [13]"},
        {DataType::Int8, DataType::Error, "convert_n_to(), source DataType Error [0]"},
        {DataType::Int8, static_cast<DataType>(13), "convert_n_to(), source DataType  [13]"},
        {DataType::Float16, static_cast<DataType>(13), "convert_element_n_to_float(), DataType  [13]"},
        {DataType::BFloat16, DataType::Error, "convert_element_n_to_float(), DataType Error [0]"},
    };
    for (const auto& c : cases) {
        try {
            convert_n(out, c.to, &one, c.from, 1);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(TensorConversion, TypeNamesAndSizes)
{
    EXPECT_EQ(dataTypeName(DataType::BFloat16), "BFloat16");
    EXPECT_EQ(dataTypeName(static_cast<DataType>(13)), "");
    EXPECT_EQ(elementSize(DataType::Float16), 2u);
    EXPECT_EQ(elementSize(DataType::UInt64), 8u);
    EXPECT_EQ(elementSize(DataType::Error), 0u);
    EXPECT_EQ(elementSize(static_cast<DataType>(13)), 0u);
}
