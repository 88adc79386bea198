#pragma once

// Mix of two colour-and-alpha pairs under a mask, run by applyProcessing6: the colours are mixed
// premultiplied by their alphas and divided by the mixed alpha. Class template over <D, P, Q, M>:
// destination, first pair (x1, a1), second pair (x2, a2), mask; 81 members.

#include "storage/functors/ProcessingFrame.h"

#include <algorithm>

namespace Qorva::DataStorage {

namespace Detail {

// 16-bit form of a value: u8 v 257, u16 v, float low 16 bits of trunc(v 65535 + 0.5).
template <int T>
std::uint32_t form16(ElementOf<T> v)
{
    return convertElement<std::uint16_t>(v);
}

// 8-bit form: u8 v, float low 8 bits of trunc(v 255 + 0.5).
template <int T>
std::uint32_t form8(ElementOf<T> v)
{
    return convertElement<std::uint8_t>(v);
}

// Premultiplied colour as 16 bits: u8 ((x a + 127) / 255) 257, u16 (x a + 32767) / 65535, float
// the 16-bit form of x a.
template <int T>
std::uint32_t premultiplied16(ElementOf<T> x, ElementOf<T> a)
{
    return form16<T>(mulUnit<T>(x, a));
}

} // namespace Detail

template <int D, int P, int Q, int M>
class DataProcessing_ipol5 : public ProcessingFrame<DataProcessing_ipol5<D, P, Q, M>, D, P, P, Q, Q, M>
{
    using Frame = ProcessingFrame<DataProcessing_ipol5<D, P, Q, M>, D, P, P, Q, Q, M>;

public:
    // Alpha-mix type, from the pairs alone.
    static constexpr int W = combineTypes(P, Q);

    DataProcessing_ipol5() { this->opacity = 1.0f; }

    int analyse(const typename Frame::Pointers& u)
    {
        const void* ux1 = u[0];
        const void* ua1 = u[1];
        const void* ux2 = u[2];
        const void* ua2 = u[3];
        const void* um = u[4];
        if (um && isZeroAt<M>(um))
            return 1;
        if (um && valueAt<M>(um) == unitOf<M> && this->opacity == 1.0f)
            return 3;
        if (ua2 && isZeroAt<Q>(ua2))
            return 1;
        if (ua1 && isZeroAt<P>(ua1))
            return 3;
        if (!ux1)
            return 0;
        if (ux2 && convertTo<D, P>(valueAt<P>(ux1)) == convertTo<D, Q>(valueAt<Q>(ux2)))
            return 1;
        return ua1 && ux2 && ua2 && um ? -1 : 0;
    }

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        const std::uint32_t o16 = convertElement<std::uint16_t>(this->opacity);
        Frame::forEachElement(dst, src, size,
                              [o16](ElementOf<D>& out, ElementOf<P> x1, ElementOf<P> a1, ElementOf<Q> x2,
                                    ElementOf<Q> a2, ElementOf<M> m) { out = mixElement(o16, x1, a1, x2, a2, m); });
    }

    // One element: the zero-mask, full-mask and zero-alpha shortcuts, then
    //   Pm = (P2 m16 + P1 (65535 - m16) + 32767) / 65535,  R = min(65535, Pm 65535 / Am)
    // with Am the alphas mixed in W. A mixed alpha of 0 (only float alphas close to 0, NaN or
    // infinite) has no colour to divide: the element takes x1, as for a zero second alpha.
    static ElementOf<D> mixElement(std::uint32_t o16, ElementOf<P> x1, ElementOf<P> a1, ElementOf<Q> x2,
                                   ElementOf<Q> a2, ElementOf<M> m)
    {
        if (isZero<M>(m))
            return convertTo<D, P>(x1);
        const std::uint32_t m16 = (Detail::form16<M>(m) * o16 + 32767u) / 65535u;
        if (m16 == 65535u)
            return convertTo<D, Q>(x2);
        if (isZero<Q>(a2))
            return convertTo<D, P>(x1);
        if (isZero<P>(a1))
            return convertTo<D, Q>(x2);
        const std::uint32_t p1 = Detail::premultiplied16<P>(x1, a1);
        const std::uint32_t p2 = Detail::premultiplied16<Q>(x2, a2);
        const std::uint32_t pm = (p2 * m16 + p1 * (65535u - m16) + 32767u) / 65535u;
        const std::uint32_t am = mixedAlpha(m16, a1, a2);
        if (am == 0)
            return convertTo<D, P>(x1);
        const std::uint32_t r = std::min<std::uint32_t>((pm * 65535u) / am, 65535u);
        return convertTo<D, ElementU16>(std::uint16_t(r));
    }

private:
    static std::uint32_t mixedAlpha(std::uint32_t m16, ElementOf<P> a1, ElementOf<Q> a2)
    {
        if constexpr (W == ElementU8) {
            const std::uint32_t f = (m16 + 127u) / 257u;
            return ((255u - f) * Detail::form8<P>(a1) + f * Detail::form8<Q>(a2) + 127u) / 255u * 257u;
        } else if constexpr (W == ElementU16) {
            return ((65535u - m16) * Detail::form16<P>(a1) + m16 * Detail::form16<Q>(a2) + 32767u) / 65535u;
        } else {
            const float h = float(m16) * ElementTraits<std::uint16_t>::invUnitF;
            const float g = 1.0f - h;
            const float s = g * a1 + a2 * h;
            return Detail::form16<ElementFloat>(s);
        }
    }
};

DataProcessingPtr makeIpol5(int dstType, int pair1Type, int pair2Type, int maskType);

inline DataProcessingPtr createIpol5(int dstType, int pair1Type, int pair2Type, int maskType)
{
    return makeIpol5(dstType, pair1Type, pair2Type, maskType);
}

#define QORVA_EXTERN_IPOL5_(D, P, Q, M) extern template class DataProcessing_ipol5<D, P, Q, M>;
QORVA_FUNCTOR_QUADS(QORVA_EXTERN_IPOL5_)
#undef QORVA_EXTERN_IPOL5_

} // namespace Qorva::DataStorage
