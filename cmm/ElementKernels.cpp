#include "cmm/ElementKernels.h"

#include "cmm/ColorFormat.h"
#include "cmm/ColorMath.h"
#include "cmm/detail/ElementRules_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace Qorva::CMM {

namespace {

using Detail::Elem;
using Detail::memoryIndex;
using namespace Detail; // channel orders

// Engine float Lab: CIE values in memory.
struct EngineLabFloat {
    // fmax/fmin take a NaN element to the lower bound.
    static uint16_t inL(float L) { return uint16_t(roundHalfAway(std::fmin(std::fmax(L, 0.0f), 100.0f) * 652.8f)); }
    static uint16_t inAB(float a)
    {
        return uint16_t(roundHalfAway((std::fmin(std::fmax(a, -128.0f), 127.99610137939453f) + 128.0f) * 256.0f));
    }
};

enum class Space { Plain, Lab, EngineLab };

template <class T, Space S, int O>
const uint8_t* unpack(const uint8_t* src, uint16_t* w, int32_t n)
{
    const T* p = reinterpret_cast<const T*>(src);
    if constexpr (S == Space::Plain && O == OrderNone && sizeof(T) == 2 && !std::is_same_v<T, float>) {
        std::memcpy(w, p, sizeof(T) * size_t(n));
    } else {
        for (int32_t k = 0; k < n; ++k) {
            T x;
            std::memcpy(&x, p + memoryIndex<O>(k, n), sizeof(T));
            if constexpr (S == Space::Plain)
                w[k] = Elem<T>::in(x);
            else if constexpr (S == Space::Lab)
                w[k] = k < 3 ? Elem<T>::inLab(x) : Elem<T>::in(x);
            else
                w[k] = k == 0 ? EngineLabFloat::inL(float(x)) : (k < 3 ? EngineLabFloat::inAB(float(x)) : Elem<T>::in(x));
        }
    }
    return reinterpret_cast<const uint8_t*>(p + n);
}

template <class T, Space S, int O>
uint8_t* pack(const uint16_t* w, uint8_t* dst, int32_t n)
{
    T* p = reinterpret_cast<T*>(dst);
    for (int32_t k = 0; k < n; ++k) {
        T x;
        if constexpr (S == Space::Plain)
            x = Elem<T>::out(w[k]);
        else if constexpr (S == Space::Lab)
            x = k < 3 ? Elem<T>::outLab(w[k]) : Elem<T>::out(w[k]);
        else
            x = T(k == 0 ? float(w[0]) * 0.0015318628f
                         : (k < 3 ? float(w[k]) * 0.00390625f - 128.0f : float(w[k]) * 1.5259022e-05f));
        std::memcpy(p + memoryIndex<O>(k, n), &x, sizeof(T));
    }
    return reinterpret_cast<uint8_t*>(p + n);
}

// One gray element replicated to three working values, the extra channels following from position 3;
// the canonical positions (gray, then the extras) are found in memory by the code's channel order.
template <class T, int O>
const uint8_t* unpackGray(const uint8_t* src, uint16_t* w, int32_t n)
{
    const T* p = reinterpret_cast<const T*>(src);
    T x;
    std::memcpy(&x, p + memoryIndex<O>(0, n), sizeof(T));
    w[0] = w[1] = w[2] = Elem<T>::in(x);
    for (int32_t i = 1; i < n; ++i) {
        std::memcpy(&x, p + memoryIndex<O>(i, n), sizeof(T));
        w[2 + i] = Elem<T>::in(x);
    }
    return reinterpret_cast<const uint8_t*>(p + n);
}

// The engine's gray output: the gray value and the extras from working position 3.
template <class T, int O>
uint8_t* packGray(const uint16_t* w, uint8_t* dst, int32_t n)
{
    T* p = reinterpret_cast<T*>(dst);
    T x = Elem<T>::out(w[0]);
    std::memcpy(p + memoryIndex<O>(0, n), &x, sizeof(T));
    for (int32_t i = 1; i < n; ++i) {
        x = Elem<T>::out(w[2 + i]);
        std::memcpy(p + memoryIndex<O>(i, n), &x, sizeof(T));
    }
    return reinterpret_cast<uint8_t*>(p + n);
}

using ElementTypes = std::tuple<uint8_t, uint16_t, float>;

// Calls f with the channel order as a compile-time constant.
template <class F>
auto byOrder(int order, F&& f)
{
    switch (order) {
    case OrderReversed: return f(std::integral_constant<int, OrderReversed> {});
    case OrderSwapFirst: return f(std::integral_constant<int, OrderSwapFirst> {});
    case OrderBoth: return f(std::integral_constant<int, OrderBoth> {});
    default: return f(std::integral_constant<int, OrderNone> {});
    }
}

template <class T, Space S>
InputKernel inputByOrder(int order)
{
    return byOrder(order, [](auto o) -> InputKernel { return unpack<T, S, decltype(o)::value>; });
}

template <class T, Space S>
OutputKernel outputByOrder(int order)
{
    return byOrder(order, [](auto o) -> OutputKernel { return pack<T, S, decltype(o)::value>; });
}

// Walks the element type table for the type of a bytes code.
template <class F, size_t I = 0>
auto forElement(uint32_t bytes, F&& f) -> decltype(f(uint8_t {}))
{
    if constexpr (I < std::tuple_size_v<ElementTypes>) {
        using T = std::tuple_element_t<I, ElementTypes>;
        if (Elem<T>::bytesCode == bytes)
            return f(T {});
        return forElement<F, I + 1>(bytes, std::forward<F>(f));
    } else {
        return nullptr;
    }
}

bool isLab(uint32_t code) { return (code & ColorFormatBits::SpaceMask) == 0x40000; }
bool isSingle(uint32_t code) { return cColorFormat(code).colorChannels() == 1; }

} // namespace

namespace {

// Plain input of a format; a single colour channel is replicated to three working values.
template <class T>
InputKernel plainInput(uint32_t code, int order)
{
    if (isSingle(code))
        return byOrder(order, [](auto o) -> InputKernel { return unpackGray<T, decltype(o)::value>; });
    return inputByOrder<T, Space::Plain>(order);
}

// Kernels exist for 8-bit, 16-bit and float elements only.
bool supportedSize(uint32_t code)
{
    if ((code & 7) <= 2)
        return true;
    qCCritical(lcCMM).noquote().nospace() << (isLab(code) ? "Unsupported bytes size: " : "Unsupported bytes size:")
                                          << (code & 7);
    return false;
}

} // namespace

InputKernel frontInputKernel(uint32_t code)
{
    const int order = orderOf(code);
    if (!supportedSize(code))
        return nullptr;
    return forElement(code & 7, [&](auto t) -> InputKernel {
        using T = decltype(t);
        return isLab(code) ? inputByOrder<T, Space::Lab>(order) : plainInput<T>(code, order);
    });
}

OutputKernel frontOutputKernel(uint32_t code)
{
    const int order = orderOf(code);
    if (!supportedSize(code))
        return nullptr;
    return forElement(code & 7, [&](auto t) -> OutputKernel {
        using T = decltype(t);
        return isLab(code) ? outputByOrder<T, Space::Lab>(order) : outputByOrder<T, Space::Plain>(order);
    });
}

InputKernel engineInputKernel(uint32_t code)
{
    const int order = orderOf(code);
    if (isLab(code) && (code & 7) == 0)
        return inputByOrder<float, Space::EngineLab>(order);
    if (!supportedSize(code))
        return nullptr;
    return forElement(code & 7, [&](auto t) -> InputKernel { return plainInput<decltype(t)>(code, order); });
}

OutputKernel engineOutputKernel(uint32_t code)
{
    const int order = orderOf(code);
    if (isLab(code) && (code & 7) == 0)
        return outputByOrder<float, Space::EngineLab>(order);
    if (!supportedSize(code))
        return nullptr;
    return forElement(code & 7, [&](auto t) -> OutputKernel {
        using T = decltype(t);
        // The engine's gray output writes the one gray value, without replication.
        if (isSingle(code))
            return byOrder(order, [](auto o) -> OutputKernel { return packGray<T, decltype(o)::value>; });
        return outputByOrder<T, Space::Plain>(order);
    });
}

} // namespace Qorva::CMM
