#pragma once

// The frame every element-wise functor family is written in: element types by type code, the
// computing type of several inputs, the integer and float forms of product, mix and opacity scaling,
// the opacity bodies, the element loop over a piece, the SIMD guard and the type-switch factories.
// A family is one class template derived from ProcessingFrame plus its formula.

#include "storage/functors/BaseDataProcessing.h"
#include "storage/core/CpuLevel.h"
#include "storage/core/ElementTraits.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

// The one table of type combinations the functors are instantiated for, in member order: type codes
// -1 (u8), -2 (u16), -3 (float), the destination most significant. X(d, s), X(d, a, b), X(d, a, b, c).
#define QORVA_FUNCTOR_PAIRS(X) QORVA_FUNCTOR_P_(X, -1) QORVA_FUNCTOR_P_(X, -2) QORVA_FUNCTOR_P_(X, -3)
#define QORVA_FUNCTOR_TRIPLES(X) QORVA_FUNCTOR_T_(X, -1) QORVA_FUNCTOR_T_(X, -2) QORVA_FUNCTOR_T_(X, -3)
#define QORVA_FUNCTOR_QUADS(X) QORVA_FUNCTOR_Q_(X, -1) QORVA_FUNCTOR_Q_(X, -2) QORVA_FUNCTOR_Q_(X, -3)
#define QORVA_FUNCTOR_P_(X, ...) X(__VA_ARGS__, -1) X(__VA_ARGS__, -2) X(__VA_ARGS__, -3)
#define QORVA_FUNCTOR_T_(X, ...) \
    QORVA_FUNCTOR_P_(X, __VA_ARGS__, -1) QORVA_FUNCTOR_P_(X, __VA_ARGS__, -2) QORVA_FUNCTOR_P_(X, __VA_ARGS__, -3)
#define QORVA_FUNCTOR_Q_(X, ...) \
    QORVA_FUNCTOR_T_(X, __VA_ARGS__, -1) QORVA_FUNCTOR_T_(X, __VA_ARGS__, -2) QORVA_FUNCTOR_T_(X, __VA_ARGS__, -3)

namespace Qorva::DataStorage {

namespace Detail {
template <int Code>
struct ElementOfCode;
template <>
struct ElementOfCode<ElementU8> { using type = std::uint8_t; };
template <>
struct ElementOfCode<ElementU16> { using type = std::uint16_t; };
template <>
struct ElementOfCode<ElementFloat> { using type = float; };
} // namespace Detail

template <int Code>
using ElementOf = typename Detail::ElementOfCode<Code>::type;

template <int Code>
inline constexpr ElementOf<Code> unitOf = ElementTraits<ElementOf<Code>>::unit;

// Computing type of several inputs: u16 when any is u16, else u8 when any is u8, else float.
constexpr int combineTypes(int a, int b)
{
    if (a == ElementU16 || b == ElementU16)
        return ElementU16;
    if (a == ElementU8 || b == ElementU8)
        return ElementU8;
    return ElementFloat;
}
constexpr int combineTypes(int a, int b, int c) { return combineTypes(combineTypes(a, b), c); }

// One element of type code From as type code To, by the system's scalar rules.
template <int To, int From>
constexpr ElementOf<To> convertTo(ElementOf<From> v)
{
    return convertElement<ElementOf<To>>(v);
}

template <int Code>
constexpr bool isZero(ElementOf<Code> v)
{
    return v == ElementOf<Code>(0); // -0.0 is zero, NaN is not
}

template <int Code>
bool isZeroAt(const void* p)
{
    return isZero<Code>(*static_cast<const ElementOf<Code>*>(p));
}

template <int Code>
ElementOf<Code> valueAt(const void* p)
{
    return *static_cast<const ElementOf<Code>*>(p);
}

// x * y as fractions of full scale, in type T:
//   u8 (x y + 127) / 255      u16 (x y + 32767) / 65535      float x y
template <int T>
constexpr ElementOf<T> mulUnit(ElementOf<T> x, ElementOf<T> y)
{
    if constexpr (T == ElementFloat) {
        return x * y;
    } else {
        constexpr std::uint32_t unit = unitOf<T>;
        return ElementOf<T>((std::uint32_t(x) * y + unit / 2) / unit);
    }
}

// x moved towards y by f:
//   u8 (x (255 - f) + y f + 127) / 255     u16 likewise with 65535     float x (1 - f) + y f
template <int T>
constexpr ElementOf<T> mixUnit(ElementOf<T> x, ElementOf<T> y, ElementOf<T> f)
{
    if constexpr (T == ElementFloat) {
        const float g = 1.0f - f;
        return x * g + y * f;
    } else {
        constexpr std::uint32_t unit = unitOf<T>;
        return ElementOf<T>((std::uint32_t(x) * (unit - f) + std::uint32_t(y) * f + unit / 2) / unit);
    }
}

// An opacity clamped to [0, 1] (-0.0 becomes +0.0, NaN passes) and quantised to type T:
// u8 (int)(c 255 + 0.5), u16 (int)(c 65535 + 0.5), float c.
template <int T>
ElementOf<T> quantiseOpacity(float o)
{
    const float c = o > 1.0f ? 1.0f : o < 0.0f ? 0.0f : o + 0.0f;
    return convertElement<ElementOf<T>>(c);
}

// The opacity as it scales a value of type T: the quantised opacity times y, as fractions.
template <int T>
ElementOf<T> scaleByOpacity(float o, ElementOf<T> y)
{
    if constexpr (T == ElementFloat)
        return o * y;
    else
        return mulUnit<T>(convertElement<ElementOf<T>>(o), y);
}

template <int T>
constexpr bool isZeroOrFull(ElementOf<T> f)
{
    return f == ElementOf<T>(0) || f == unitOf<T>;
}

// A kernel may take a piece when it is at least 2 and a multiple of 16 elements wide and the
// processor level allows; the kernels never handle a remainder.
inline bool simdAllowed(const int size[2])
{
    return size[0] >= 2 && cpuLevel() >= 1 && size[0] % 16 == 0;
}

// A probe on the kernel slots for tests: when set, every kernel entry a guard runs is reported
// (its address) just before it runs, so that a test can tell which kernel a functor really took. Null
// in the product, where it costs one relaxed load per kernel call.
using SimdEntryProbe = void (*)(void (*entry)());
std::atomic<SimdEntryProbe>& simdEntryProbe();

// Runs kernel on the piece and answers true, or answers false (nothing written) so that the caller
// runs its scalar loop. A missing kernel (null slot) always answers false.
template <class Kernel, class... Args>
bool simdGuard(Kernel kernel, const int size[2], Args... args)
{
    if (kernel == nullptr || !simdAllowed(size))
        return false;
    if (const SimdEntryProbe probe = simdEntryProbe().load(std::memory_order_relaxed))
        probe(reinterpret_cast<void (*)()>(kernel));
    kernel(size, args...);
    return true;
}

// Member number of a type combination: lexicographic over the codes, -1 before -2 before -3, the
// first code most significant; -1 when a code is not -1, -2 or -3.
template <std::size_t N>
constexpr int combinationIndex(const std::array<int, N>& codes)
{
    int index = 0;
    for (int c : codes) {
        if (c != ElementU8 && c != ElementU16 && c != ElementFloat)
            return -1;
        index = index * 3 + (-1 - c);
    }
    return index;
}

template <class Functor>
BaseDataProcessing* newFunctor()
{
    return new Functor;
}
using FunctorCreator = BaseDataProcessing* (*)();

// The type-switch factory: the member for codes, made by its creator with args, or an empty handle
// and the unsupported-types message with the first three codes (two for two-argument families).
template <std::size_t N, class Creator, std::size_t M, class... Args>
DataProcessingPtr makeFromTable(Creator const (&table)[M], const std::array<int, N>& codes, Args... args)
{
    static_assert(M == (N == 2 ? 9 : N == 3 ? 27 : 81));
    const int index = combinationIndex(codes);
    if (index < 0) {
        if constexpr (N == 2)
            logUnsupportedTypes(codes[0], codes[1]);
        else
            logUnsupportedTypes(codes[0], codes[1], codes[2]);
        return {};
    }
    return DataProcessingPtr(table[index](args...));
}

// argType of every class over <D, S...>: D for index 0, the source codes for 1.., 0 otherwise.
template <int... Codes>
int argTypeOf(int index)
{
    static constexpr int codes[] = {Codes...};
    return index >= 0 && index < int(sizeof...(Codes)) ? codes[index] : 0;
}

// The frame of a family: routes the driver's slots of its argument count to Derived::analyse and
// Derived::process, answers argType and runs the element loop. Derived may omit analyse (the default
// analysis: -1 when every source is uniform).
template <class Derived, int D, int... S>
class ProcessingFrame : public BaseDataProcessing
{
public:
    static constexpr int Sources = sizeof...(S);
    static_assert(Sources >= 1 && Sources <= 5);
    using Pointers = std::array<const void*, Sources>;

    int argType(int index) const final { return argTypeOf<D, S...>(index); }

    int analyse1(const void* u1) final
    {
        if constexpr (Sources == 1)
            return self().analyse(Pointers{u1});
        else
            return BaseDataProcessing::analyse1(u1);
    }
    int analyse2(const void* u1, const void* u2) final
    {
        if constexpr (Sources == 2)
            return self().analyse(Pointers{u1, u2});
        else
            return BaseDataProcessing::analyse2(u1, u2);
    }
    int analyse3(const void* u1, const void* u2, const void* u3) final
    {
        if constexpr (Sources == 3)
            return self().analyse(Pointers{u1, u2, u3});
        else
            return BaseDataProcessing::analyse3(u1, u2, u3);
    }
    int analyse5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5) final
    {
        if constexpr (Sources == 5)
            return self().analyse(Pointers{u1, u2, u3, u4, u5});
        else
            return BaseDataProcessing::analyse5(u1, u2, u3, u4, u5);
    }

    void process2(void* dst, const void* s1, const int size[2], int tile) final
    {
        if constexpr (Sources == 1)
            self().process(dst, Pointers{s1}, size, tile);
    }
    void process3(void* dst, const void* s1, const void* s2, const int size[2], int tile) final
    {
        if constexpr (Sources == 2)
            self().process(dst, Pointers{s1, s2}, size, tile);
    }
    void process4(void* dst, const void* s1, const void* s2, const void* s3, const int size[2], int tile) final
    {
        if constexpr (Sources == 3)
            self().process(dst, Pointers{s1, s2, s3}, size, tile);
    }
    void process6(void* dst, const void* s1, const void* s2, const void* s3, const void* s4, const void* s5,
                  const int size[2], int tile) final
    {
        if constexpr (Sources == 5)
            self().process(dst, Pointers{s1, s2, s3, s4, s5}, size, tile);
    }

    int analyse(const Pointers& u) { return allUniform(u); }

protected:
    // -1 when every source tile is uniform, else 0 (the default analysis).
    static int allUniform(const Pointers& u)
    {
        for (const void* p : u)
            if (!p)
                return 0;
        return -1;
    }

    // The analysis of a product: the first source whose tile is uniformly zero is the result (its
    // number, 1 ...); otherwise compute once when every source is uniform.
    static int productAnalysis(const Pointers& u)
    {
        if (const int k = firstZeroAt(u, std::make_index_sequence<Sources>{}))
            return k;
        return allUniform(u);
    }

    // op(ElementOf<D>& out, ElementOf<S>... in) for every element of the piece; every input of an
    // element is read before its output is written, so a source may be the destination.
    template <class Op>
    static void forEachElement(void* dst, const Pointers& src, const int size[2], Op&& op)
    {
        loop(dst, src, size, op, std::make_index_sequence<Sources>{});
    }

    // The SIMD guard with the piece's pointers typed for a kernel entry.
    template <class Kernel, class... Extra>
    static bool runKernel(Kernel kernel, void* dst, const Pointers& src, const int size[2], Extra... extra)
    {
        return runKernelAt(kernel, dst, src, size, std::make_index_sequence<Sources>{}, extra...);
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }

    static constexpr std::array<int, Sources> sourceCodes{S...};

    template <std::size_t... I>
    static int firstZeroAt(const Pointers& u, std::index_sequence<I...>)
    {
        int found = 0;
        ((found = found == 0 && u[I] && isZeroAt<sourceCodes[I]>(u[I]) ? int(I) + 1 : found), ...);
        return found;
    }

    template <class Op, std::size_t... I>
    static void loop(void* dst, const Pointers& src, const int size[2], Op& op, std::index_sequence<I...>)
    {
        auto* d = static_cast<ElementOf<D>*>(dst);
        std::tuple<const ElementOf<S>*...> s{static_cast<const ElementOf<S>*>(src[I])...};
        for (int r = 0; r < size[1]; ++r) {
            for (int i = 0; i < size[0]; ++i)
                op(d[i], std::get<I>(s)[i]...);
            d += 64;
            ((std::get<I>(s) += 64), ...);
        }
    }

    template <class Kernel, std::size_t... I, class... Extra>
    static bool runKernelAt(Kernel kernel, void* dst, const Pointers& src, const int size[2],
                            std::index_sequence<I...>, Extra... extra)
    {
        return simdGuard(kernel, size, extra..., static_cast<ElementOf<D>*>(dst),
                         static_cast<const ElementOf<S>*>(src[I])...);
    }
};

// A frame whose functor holds its opacity quantised to the factor type W as factorOpacity: the
// u8, u16 or float bodies of setOpacity and isTrivial (trivial at 0 and at full scale).
template <class Derived, int W, int D, int... S>
class FactorOpacityFrame : public ProcessingFrame<Derived, D, S...>
{
public:
    void setOpacity(float o) override
    {
        this->opacity = o;
        factorOpacity = quantiseOpacity<W>(o);
    }
    bool isTrivial() const override { return isZeroOrFull<W>(factorOpacity); }

    ElementOf<W> factorOpacity{};
};

} // namespace Qorva::DataStorage

// Instantiation and factory table of one family in its own .cpp: define QORVA_FAMILY_CLASS as the
// class template, then TABLE(QORVA_FAMILY_INSTANCE) and a creator table
// { TABLE(QORVA_FAMILY_CREATOR) } for makeFromTable.
#define QORVA_FAMILY_INSTANCE(...) template class QORVA_FAMILY_CLASS<__VA_ARGS__>;
#define QORVA_FAMILY_CREATOR(...) &::Qorva::DataStorage::newFunctor<QORVA_FAMILY_CLASS<__VA_ARGS__>>,
