#pragma once

// Per-element model of the kernel families, written from their formulas, for two paths:
// Path::Kernel rounds a float to an integer to nearest with ties to even (8 bits after a signed
// 16-bit saturation), as the SSE2 kernels do; Path::Scalar adds 0.5 and truncates toward zero and
// keeps the low bits of the whole integer, as the functors' scalar loops do. A Trace records whether
// any conversion of an element came out differently on the two paths: the only places where the
// kernels may differ from the scalar loops.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "storage/functors/simd/SimdTypes.h"

namespace Qorva::DataStorage::Simd::Reference {

enum class Path { Kernel, Scalar };

struct Trace {
    Path path = Path::Kernel;
    bool diverged = false; // a float → integer conversion differs between the paths
    bool signedZero = false; // the scalar loop's +0.0 additions changed a -0.0 result
    bool track = true; // compute both paths to record divergence (off for timing the scalar loop)
};

inline const float c8 = std::bit_cast<float>(0x3B808081u);
inline const float c16 = std::bit_cast<float>(0x37800080u);

// A float rounded to a signed 32-bit integer; NaN, infinities and values outside the range give the
// integer indefinite value, -2^31.
inline std::int32_t toInt32(float y, bool nearestEven)
{
    if (!(y >= -2147483648.0f && y < 2147483648.0f))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(nearestEven ? std::nearbyint(y) : std::trunc(y));
}

inline std::int32_t roundKernel(float y)
{
    return toInt32(y, true);
}

inline std::int32_t roundScalar(float y)
{
    return toInt32(y + 0.5f, false);
}

inline u8 floatToU8(float v, Path path)
{
    const float y = v * 255.0f;
    if (path == Path::Scalar)
        return u8(std::uint32_t(roundScalar(y)) & 0xFF);
    std::int32_t n = roundKernel(y);
    n = n < -32768 ? -32768 : n > 32767 ? 32767 : n;
    return u8(std::uint32_t(n) & 0xFF);
}

inline u16 floatToU16(float v, Path path)
{
    const float y = v * 65535.0f;
    return u16(std::uint32_t(path == Path::Scalar ? roundScalar(y) : roundKernel(y)) & 0xFFFF);
}

template <int To, int From>
Elem<To> convert(Elem<From> v, Trace& trace)
{
    if constexpr (To == From) {
        return v;
    } else if constexpr (From == kFloat) {
        const auto on = [&](Path p) { return To == kU8 ? Elem<To>(floatToU8(v, p)) : Elem<To>(floatToU16(v, p)); };
        if (!trace.track)
            return on(trace.path);
        const Elem<To> kernel = on(Path::Kernel);
        const Elem<To> scalar = on(Path::Scalar);
        trace.diverged |= kernel != scalar;
        return trace.path == Path::Kernel ? kernel : scalar;
    } else if constexpr (To == kFloat) {
        return float(v) * (From == kU8 ? c8 : c16);
    } else if constexpr (To == kU16) {
        return u16(v * 257);
    } else {
        return u8((v + 127) / 257);
    }
}

// ---- Domain arithmetic ---------------------------------------------------------------------------

template <int C>
Elem<C> mul(Elem<C> x, Elem<C> y)
{
    if constexpr (C == kU8)
        return u8((unsigned(x) * y + 127) / 255);
    else if constexpr (C == kU16)
        return u16((std::uint32_t(x) * y + 32767u) / 65535u);
    else
        return x * y;
}

template <int C>
Elem<C> mul3(Elem<C> a, Elem<C> b, Elem<C> c, Trace& trace)
{
    if constexpr (C == kU8) {
        return u8((unsigned(a) * b * c + 32258) / 65025);
    } else if constexpr (C == kU16) {
        return mul<C>(mul<C>(a, b), c);
    } else {
        const float r = (a * b) * c;
        // The scalar loop ends with two additions of +0.0.
        const float scalar = r + 0.0f + 0.0f;
        trace.signedZero |= std::signbit(r) != std::signbit(scalar);
        return trace.path == Path::Kernel ? r : scalar;
    }
}

template <int C>
Elem<C> mix(Elem<C> x1, Elem<C> x2, Elem<C> t)
{
    constexpr Elem<C> full = ElementType<C>::unit;
    if constexpr (C == kU8)
        return u8((unsigned(x1) * (full - t) + unsigned(x2) * t + 127) / 255);
    else if constexpr (C == kU16)
        return u16((std::uint32_t(x1) * (full - t) + std::uint32_t(x2) * t + 32767u) / 65535u);
    else
        return (1.0f - t) * x1 + t * x2;
}

template <int C>
Elem<C> complement(Elem<C> x)
{
    return Elem<C>(ElementType<C>::unit - x);
}

// ---- Families ------------------------------------------------------------------------------------

template <int D, int A, int B>
Elem<D> mulKernel(Trace& t, Elem<A> a, Elem<B> b)
{
    constexpr int C = combine(A, B);
    return convert<D, C>(mul<C>(convert<C, A>(a, t), convert<C, B>(b, t)), t);
}

template <int D, int A, int B, int C3>
Elem<D> mul3Kernel(Trace& t, Elem<A> a, Elem<B> b, Elem<C3> c)
{
    constexpr int C = combine(A, B, C3);
    return convert<D, C>(mul3<C>(convert<C, A>(a, t), convert<C, B>(b, t), convert<C, C3>(c, t), t), t);
}

template <int D, int A, int B>
Elem<D> alphaUnionKernel(Trace& t, Elem<A> a, Elem<B> b)
{
    const float p = convert<kFloat, A>(a, t);
    const float q = convert<kFloat, B>(b, t);
    const float r = (p + q) - p * q;
    // The scalar loop adds +0.0 to the product and to the union.
    const float scalar = ((p + q) - (p * q + 0.0f)) + 0.0f;
    t.signedZero |= std::signbit(r) != std::signbit(scalar);
    return convert<D, kFloat>(t.path == Path::Kernel ? r : scalar, t);
}

template <int D, int A, int B>
Elem<D> alphaBlendKernel(Trace& t, float opacity, Elem<A> a, Elem<B> b)
{
    const float p = convert<kFloat, B>(b, t) * opacity;
    const float q = convert<kFloat, A>(a, t);
    return convert<D, kFloat>((p + q) - p * q, t);
}

template <int D, int S>
Elem<D> scaleKernel(Trace& t, float opacity, Elem<S> s)
{
    return convert<D, S>(mul<S>(convert<S, kFloat>(opacity, t), s), t);
}

template <int D, int S>
Elem<D> invertKernel(Trace& t, Elem<S> s)
{
    return convert<D, S>(complement<S>(s), t);
}

template <int D, int X1, int X2, int M>
Elem<D> ipolMaskKernel(Trace& t, Elem<X1> x1, Elem<X2> x2, Elem<M> m)
{
    constexpr int T = combine(X1, X2);
    return convert<D, T>(mix<T>(convert<T, X1>(x1, t), convert<T, X2>(x2, t), convert<T, M>(m, t)), t);
}

template <int F, int D, int X1, int X2>
Elem<D> ipolFactorKernel(Trace& t, Elem<F> factor, Elem<X1> x1, Elem<X2> x2)
{
    constexpr int T = combine(X1, X2);
    return convert<D, T>(mix<T>(convert<T, X1>(x1, t), convert<T, X2>(x2, t), convert<T, F>(factor, t)), t);
}

template <int D, int X1, int X2, int M>
Elem<D> ipolMaskFactorKernel(Trace& t, Elem<combine(X1, X2, M)> factor, Elem<X1> x1, Elem<X2> x2, Elem<M> m)
{
    constexpr int W = combine(X1, X2, M);
    const Elem<W> weight = mul<W>(factor, convert<W, M>(m, t));
    return convert<D, W>(mix<W>(convert<W, X1>(x1, t), convert<W, X2>(x2, t), weight), t);
}

} // namespace Qorva::DataStorage::Simd::Reference
