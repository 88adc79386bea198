#pragma once

// Differential checking of a kernel member against the model of SimdReference.h: sampled inputs
// (every pair of u8 values exhaustively), three runs of the kernel (aligned 64 x 64 tiles,
// misaligned runs of 4096 elements, in place) that must each equal the model's kernel path element
// for element, and the model's scalar path, which may differ only where the trace saw a float
// conversion that the two paths round differently (or a signed zero the scalar loop clears).

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "storage/functors/simd/SimdKernels.h"
#include "SimdReference.h"

namespace Qorva::DataStorage::Simd::Test {

// ---- Buffers -------------------------------------------------------------------------------------

// Elements from a 64-byte boundary plus `offset` elements (an offset of 1 gives a misaligned view);
// the bytes around them are filled with a sentinel.
template <class T>
class Buffer {
public:
    explicit Buffer(std::size_t count, std::size_t offset = 0)
        : m_bytes((count + 64) * sizeof(T) / 64 * 64 + 64)
        , m_storage(static_cast<T*>(std::aligned_alloc(64, m_bytes)))
        , m_data(m_storage.get() + offset)
    {
        std::memset(static_cast<void*>(m_storage.get()), 0xA5, m_bytes);
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::size_t m_bytes;
    std::unique_ptr<T, Free> m_storage;
    T* m_data;
};

// ---- Values --------------------------------------------------------------------------------------

template <class T>
bool sameElement(T a, T b)
{
    if constexpr (std::is_same_v<T, float>)
        return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    else
        return a == b;
}

template <class T>
std::string show(T v)
{
    std::ostringstream out;
    if constexpr (std::is_same_v<T, float>) {
        out.precision(9);
        out << v << " [0x" << std::hex << std::bit_cast<std::uint32_t>(v) << "]";
    } else {
        out << unsigned(v);
    }
    return out.str();
}

inline const char* typeName(int code)
{
    return code == kU8 ? "u8" : code == kU16 ? "u16" : "float";
}

template <class... Codes>
std::string memberName(const char* family, Codes... codes)
{
    std::string name = family;
    ((name += std::string("_") + typeName(codes)), ...);
    return name;
}

// Small deterministic generator, so that every failure reproduces.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(m_state >> 33);
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }
    float unit() { return float(next() & 0xFFFFFF) / float(0x1000000); }

private:
    std::uint64_t m_state;
};

// 256 sample values of each element type: every u8 value; for u16 and float the edge values of the
// conversions and formulas (halves, wraps, saturation, NaN, infinities) and seeded random values.
inline constexpr int kSampleCount = 256;
inline constexpr std::size_t kTile = 4096; // elements of one 64 x 64 tile

const std::vector<u8>& sampleU8();
const std::vector<u16>& sampleU16();
const std::vector<float>& sampleFloat();

template <int Code>
const std::vector<Elem<Code>>& sampleValues()
{
    if constexpr (Code == kU8)
        return sampleU8();
    else if constexpr (Code == kU16)
        return sampleU16();
    else
        return sampleFloat();
}

// Uniform arguments (factors and opacities) to try, edge values first.
template <int Code>
std::vector<Elem<Code>> uniformValues();

// ---- Inputs --------------------------------------------------------------------------------------

// Indices into the sample lists, per input and element. Full sets enumerate every pair of sample
// values for every pair of inputs (the third input drawn at random): all u8 pairs exhaustively. A
// reduced set is 8192 random tuples. Counts are multiples of 4096 (whole tiles).
struct Tuples {
    std::size_t count = 0;
    std::vector<std::vector<int>> index;
};

Tuples makeTuples(int inputs, bool reduced, std::uint64_t seed);

template <std::size_t K, int... Codes>
inline constexpr int nthCode = std::array<int, sizeof...(Codes)> { Codes... }[K];

// ---- The check -----------------------------------------------------------------------------------

// `call(size, dst, inputs...)` runs the member; `model(trace, inputs...)` computes one element.
template <int D, int... In, class Call, class Model>
void checkMember(const std::string& name, const Call& call, const Model& model, const Tuples& tuples)
{
    using Dst = Elem<D>;
    using Seq = std::index_sequence_for<Elem<In>...>;
    const std::size_t n = tuples.count;
    SCOPED_TRACE(name);

    std::tuple<Buffer<Elem<In>>...> aligned { Buffer<Elem<In>>(n)... };
    std::tuple<Buffer<Elem<In>>...> shifted { Buffer<Elem<In>>(n, 1)... };
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        const auto fill = [&](auto& a, auto& s, const auto& samples, const std::vector<int>& index) {
            for (std::size_t i = 0; i < n; ++i)
                a[i] = s[i] = samples[index[i]];
        };
        (fill(std::get<K>(aligned), std::get<K>(shifted), sampleValues<nthCode<K, In...>>(), tuples.index[K]), ...);
    }(Seq());

    const auto inputsAt = [&](std::size_t i) {
        return std::apply([&](auto&... b) { return std::make_tuple(b[i]...); }, aligned);
    };

    std::vector<Dst> want(n);
    std::size_t unexplained = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Reference::Trace kernel { Reference::Path::Kernel };
        Reference::Trace scalar { Reference::Path::Scalar };
        const auto in = inputsAt(i);
        want[i] = std::apply([&](auto... v) { return model(kernel, v...); }, in);
        const Dst scalarValue = std::apply([&](auto... v) { return model(scalar, v...); }, in);
        if (!sameElement(want[i], scalarValue) && !kernel.diverged && !kernel.signedZero && unexplained++ < 3)
            ADD_FAILURE() << "kernel path " << show(want[i]) << " and scalar path " << show(scalarValue)
                          << " differ without a rounding or signed-zero cause at element " << i;
    }

    const auto compare = [&](const Dst* got, const char* run) {
        std::size_t bad = 0;
        for (std::size_t i = 0; i < n && bad < 4; ++i) {
            if (sameElement(got[i], want[i]))
                continue;
            ++bad;
            std::string inputs;
            std::apply([&](auto... v) { ((inputs += show(v) + "  "), ...); }, inputsAt(i));
            ADD_FAILURE() << run << ": element " << i << " inputs " << inputs << "gives " << show(got[i])
                          << ", want " << show(want[i]);
        }
    };

    // Aligned 64 x 64 tiles: non-temporal stores.
    {
        Buffer<Dst> dst(n);
        const int size[2] = { kRowPitch, int(kTile / kRowPitch) };
        for (std::size_t t = 0; t < n; t += kTile)
            std::apply([&](auto&... b) { call(size, dst.data() + t, (b.data() + t)...); }, aligned);
        compare(dst.data(), "aligned tiles");
    }
    // Every pointer misaligned, each tile as one run of 4096 elements.
    {
        Buffer<Dst> dst(n, 1);
        const int size[2] = { int(kTile), 1 };
        for (std::size_t t = 0; t < n; t += kTile)
            std::apply([&](auto&... b) { call(size, dst.data() + t, (b.data() + t)...); }, shifted);
        compare(dst.data(), "misaligned runs");
    }
    // In place: the destination is an input of the same type.
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        const auto inPlace = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
            if constexpr (nthCode<I, In...> == D) {
                Buffer<Dst> dst(n);
                std::memcpy(dst.data(), std::get<I>(aligned).data(), n * sizeof(Dst));
                const int size[2] = { kRowPitch, int(kTile / kRowPitch) };
                for (std::size_t t = 0; t < n; t += kTile) {
                    const auto pointerOf = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
                        if constexpr (J == I)
                            return static_cast<const Dst*>(dst.data() + t);
                        else
                            return static_cast<const Elem<nthCode<J, In...>>*>(std::get<J>(aligned).data() + t);
                    };
                    call(size, dst.data() + t, pointerOf(std::integral_constant<std::size_t, K>())...);
                }
                compare(dst.data(), ("in place of input " + std::to_string(I + 1)).c_str());
            }
        };
        (inPlace(std::integral_constant<std::size_t, K>()), ...);
    }(Seq());
}

// ---- Iteration over every member -----------------------------------------------------------------

template <std::size_t Arity, class F, std::size_t... I>
void forEachCombinationOf(F& f, std::index_sequence<I...>)
{
    constexpr auto code = [](std::size_t member, std::size_t position) {
        std::size_t divisor = 1;
        for (std::size_t p = position + 1; p < Arity; ++p)
            divisor *= 3;
        return typeCodeAt(int(member / divisor % 3));
    };
    [&]<std::size_t... M>(std::index_sequence<M...>) {
        const auto one = [&]<std::size_t Member>(std::integral_constant<std::size_t, Member>) {
            [&]<std::size_t... P>(std::index_sequence<P...>) {
                f.template operator()<code(Member, P)...>();
            }(std::make_index_sequence<Arity>());
        };
        (one(std::integral_constant<std::size_t, M>()), ...);
    }(std::index_sequence<I...>());
}

// Calls f.template operator()<codes...>() for every combination of Arity type codes, in member order.
template <std::size_t Arity, class F>
void forEachCombination(F&& f)
{
    constexpr std::size_t count = Arity == 2 ? 9 : Arity == 3 ? 27 : 81;
    forEachCombinationOf<Arity>(f, std::make_index_sequence<count>());
}

} // namespace Qorva::DataStorage::Simd::Test

namespace Qorva::DataStorage::Simd::Test {

// ---- Worked examples -----------------------------------------------------------------------------

template <int Code>
Elem<Code> element(double v)
{
    return Elem<Code>(v);
}

// One worked example: every lane of one step holds the same inputs; the kernel must give `want` in
// every lane, and the model must agree with it, and with `scalar` (where given) on its scalar path.
template <int D, class Call, class Model, class... T>
void expectExample(const std::string& what, const Call& call, const Model& model, double want,
                   std::optional<double> scalar, T... inputs)
{
    SCOPED_TRACE(what);
    const Elem<D> expected = element<D>(want);
    std::tuple<Buffer<T>...> buffers { Buffer<T>(kStep)... };
    std::apply([&](auto&... b) { ((std::fill(b.data(), b.data() + kStep, inputs)), ...); }, buffers);
    Buffer<Elem<D>> dst(kStep);
    const int size[2] = { kStep, 1 };
    std::apply([&](auto&... b) { call(size, dst.data(), b.data()...); }, buffers);
    for (int i = 0; i < kStep; ++i)
        EXPECT_TRUE(sameElement(dst[i], expected)) << "kernel lane " << i << ": " << show(dst[i]) << ", want " << show(expected);

    Reference::Trace kernelPath { Reference::Path::Kernel };
    const Elem<D> modelled = model(kernelPath, inputs...);
    EXPECT_TRUE(sameElement(modelled, expected)) << "model: " << show(modelled) << ", want " << show(expected);
    if (scalar) {
        Reference::Trace scalarPath { Reference::Path::Scalar };
        const Elem<D> s = model(scalarPath, inputs...);
        EXPECT_TRUE(sameElement(s, element<D>(*scalar))) << "scalar path: " << show(s) << ", want " << show(element<D>(*scalar));
    }
}

} // namespace Qorva::DataStorage::Simd::Test

namespace Qorva::DataStorage::Simd::Test {

// Runs f.template operator()<codes...>() for the member whose type codes are given at run time.
template <std::size_t Arity, class F>
void withMember(const std::array<int, Arity>& codes, F&& f)
{
    bool found = false;
    forEachCombination<Arity>([&]<int... C>() {
        if (std::array<int, Arity> { C... } == codes) {
            found = true;
            f.template operator()<C...>();
        }
    });
    EXPECT_TRUE(found);
}

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace Qorva::DataStorage::Simd::Test

namespace Qorva::DataStorage::Simd::Test {

// Calls f(value, tuples) for every uniform value of type U (factor or opacity): the first value with
// the full set of input tuples, the others with reduced random sets.
template <int U, class F>
void forEachUniform(const Tuples& full, int inputs, std::uint64_t seed, F&& f)
{
    const auto values = uniformValues<U>();
    for (std::size_t k = 0; k < values.size(); ++k)
        f(values[k], k == 0 ? full : makeTuples(inputs, true, seed + k));
}

} // namespace Qorva::DataStorage::Simd::Test
