#pragma once

// Functors of one destination and two sources A and B, each a class template over the type codes
// <D, A, B> (27 members per family), run by applyProcessing3. They compute in C = combine(A, B); the
// destination type only sets the final conversion.

#include "storage/functors/ProcessingFrame.h"
#include "storage/functors/SimdKernelSlots.h"

namespace Qorva::DataStorage {

// D = A * B as fractions of full scale.
template <int D, int A, int B>
class DataProcessing_mul : public ProcessingFrame<DataProcessing_mul<D, A, B>, D, A, B>
{
    using Frame = ProcessingFrame<DataProcessing_mul<D, A, B>, D, A, B>;
    static constexpr int C = combineTypes(A, B);

public:
    int analyse(const typename Frame::Pointers& u) { return Frame::productAnalysis(u); }

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        if (Frame::runKernel(KernelSlots::mul<D, A, B>, dst, src, size))
            return;
        Frame::forEachElement(dst, src, size, [](ElementOf<D>& out, ElementOf<A> a, ElementOf<B> b) {
            out = convertTo<D, C>(mulUnit<C>(convertTo<C, A>(a), convertTo<C, B>(b)));
        });
    }
};

// D = A (1 - f) + B f with f the opacity in C: A at opacity 0, B at 1.
template <int D, int A, int B>
class DataProcessing_ipol
    : public FactorOpacityFrame<DataProcessing_ipol<D, A, B>, combineTypes(A, B), D, A, B>
{
    using Frame = ProcessingFrame<DataProcessing_ipol<D, A, B>, D, A, B>;

public:
    static constexpr int C = combineTypes(A, B);

    DataProcessing_ipol() { this->setOpacity(0.5f); }

    int analyse(const typename Frame::Pointers& u)
    {
        if (this->factorOpacity == ElementOf<C>(0))
            return 1;
        if (this->factorOpacity == unitOf<C>)
            return 2;
        return u[0] && u[1] ? -1 : 0;
    }

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        const ElementOf<C> f = this->factorOpacity;
        if (Frame::runKernel(KernelSlots::ipolFactor<C, D, A, B>, dst, src, size, f))
            return;
        Frame::forEachElement(dst, src, size, [f](ElementOf<D>& out, ElementOf<A> a, ElementOf<B> b) {
            out = convertTo<D, C>(mixUnit<C>(convertTo<C, A>(a), convertTo<C, B>(b), f));
        });
    }
};

// The only condition of the masked copy: an element is taken where the mask is not zero (a float
// -0.0 is zero, NaN is not).
struct internalFuncNotZero
{
    template <class E>
    static bool test(E v)
    {
        return !(v == E(0));
    }
};

// D = A where Func holds for B; elsewhere the destination keeps its elements.
template <class Func, int D, int A, int B>
class DataProcessing_copy_if : public ProcessingFrame<DataProcessing_copy_if<Func, D, A, B>, D, A, B>
{
    using Frame = ProcessingFrame<DataProcessing_copy_if<Func, D, A, B>, D, A, B>;

public:
    int analyse(const typename Frame::Pointers& u)
    {
        if (!u[1])
            return 0;
        return Func::test(valueAt<B>(u[1])) ? 1 : -2;
    }

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        Frame::forEachElement(dst, src, size, [](ElementOf<D>& out, ElementOf<A> a, ElementOf<B> b) {
            if (Func::test(b))
                out = convertTo<D, A>(a);
        });
    }
};

template <int D, int A, int B>
class DataProcessing_copy_not_zero : public DataProcessing_copy_if<internalFuncNotZero, D, A, B>
{};

// Union of two coverages: D = A + B' - A B' with B' = B scaled by the opacity. Cases of process,
// chosen by analyse through subMode:
//   1 B uniform b0:        out(union(u(scale_B(o, b0)), u(a)))
//   2 opacity 1, B varies: out(union(u(a), u(b)))
//   3 A uniform 0, B uniform, and 4 A uniform 0, B varies: scale_B(fo, b) as D
//   0 general:             out(union(u(a), u(b) o))
// where union(p, q) = (p + q) - p q, o the opacity as set and fo the clamped one. In case 1 the
// kernel computes the general formula from the uniform tile, without quantising the opacity, and may
// differ from the scalar loop by one unit.
template <int D, int A, int B>
class DataProcessing_alpha_blend
    : public FactorOpacityFrame<DataProcessing_alpha_blend<D, A, B>, ElementFloat, D, A, B>
{
    using Frame = ProcessingFrame<DataProcessing_alpha_blend<D, A, B>, D, A, B>;

public:
    DataProcessing_alpha_blend() { this->setOpacity(1.0f); }

    int analyse(const typename Frame::Pointers& u)
    {
        const float fo = this->factorOpacity;
        if (fo == 0.0f)
            return 1;
        if (u[0]) {
            const ElementOf<A> a0 = valueAt<A>(u[0]);
            if (a0 == unitOf<A>)
                return 1;
            if (isZero<A>(a0)) {
                if (!u[1]) {
                    subMode = 4;
                    return 0;
                }
                const ElementOf<B> b0 = valueAt<B>(u[1]);
                if (b0 == scaleByOpacity<B>(fo, b0))
                    return 2;
                subMode = 3;
                return -1;
            }
        }
        if (!u[1]) {
            subMode = fo == 1.0f ? 2 : 0;
            return 0;
        }
        const ElementOf<B> b0 = valueAt<B>(u[1]);
        if (isZero<B>(b0))
            return 1;
        if (b0 == unitOf<B> && fo == 1.0f)
            return 2;
        subMode = 1;
        return u[0] ? -1 : 0;
    }

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        const int mode = subMode;
        subMode = 0;
        const float o = this->opacity;
        const float fo = this->factorOpacity;
        switch (mode) {
        case 1: {
            if (Frame::runKernel(KernelSlots::alphaBlend<D, A, B>, dst, src, size, o))
                return;
            const float s = unitValue(scaleByOpacity<B>(o, valueAt<B>(src[1])));
            Frame::forEachElement(dst, src, size, [s](ElementOf<D>& out, ElementOf<A> a, ElementOf<B>) {
                out = convertElement<ElementOf<D>>(alphaUnion(s, unitValue(a)));
            });
            return;
        }
        case 2:
            if (Frame::runKernel(KernelSlots::alphaUnion<D, A, B>, dst, src, size))
                return;
            Frame::forEachElement(dst, src, size, [](ElementOf<D>& out, ElementOf<A> a, ElementOf<B> b) {
                out = convertElement<ElementOf<D>>(alphaUnion(unitValue(a), unitValue(b)));
            });
            return;
        case 3:
        case 4: {
            const int scaleSize[2] = {size[0], size[1]};
            if (mode == 4 && simdGuard(KernelSlots::scale<D, B>, scaleSize, fo, static_cast<ElementOf<D>*>(dst),
                                       static_cast<const ElementOf<B>*>(src[1])))
                return;
            Frame::forEachElement(dst, src, size, [fo](ElementOf<D>& out, ElementOf<A>, ElementOf<B> b) {
                out = convertTo<D, B>(scaleByOpacity<B>(fo, b));
            });
            return;
        }
        default:
            if (Frame::runKernel(KernelSlots::alphaBlend<D, A, B>, dst, src, size, o))
                return;
            Frame::forEachElement(dst, src, size, [o](ElementOf<D>& out, ElementOf<A> a, ElementOf<B> b) {
                out = convertElement<ElementOf<D>>(alphaUnion(unitValue(a), unitValue(b) * o));
            });
            return;
        }
    }

    int subMode = 0;

private:
    static float alphaUnion(float p, float q) { return (p + q) - p * q; }
};

DataProcessingPtr makeMul(int dstType, int aType, int bType);
DataProcessingPtr makeIpol(int dstType, int aType, int bType);
DataProcessingPtr makeAlphaBlend(int dstType, int aType, int bType);
DataProcessingPtr makeCopyNotZero(int dstType, int aType, int bType);

// What callers use: the family's member for the channels' type codes, or an empty handle.
inline DataProcessingPtr createMul(int dstType, int aType, int bType) { return makeMul(dstType, aType, bType); }
inline DataProcessingPtr createIpol(int dstType, int aType, int bType) { return makeIpol(dstType, aType, bType); }
inline DataProcessingPtr createAlphaBlend(int dstType, int aType, int bType)
{
    return makeAlphaBlend(dstType, aType, bType);
}
inline DataProcessingPtr createCopyNotZero(int dstType, int aType, int bType)
{
    return makeCopyNotZero(dstType, aType, bType);
}

#define QORVA_EXTERN_FUNCTORS3_(D, A, B)                                         \
    extern template class DataProcessing_mul<D, A, B>;                           \
    extern template class DataProcessing_ipol<D, A, B>;                          \
    extern template class DataProcessing_copy_if<internalFuncNotZero, D, A, B>; \
    extern template class DataProcessing_copy_not_zero<D, A, B>;                 \
    extern template class DataProcessing_alpha_blend<D, A, B>;
QORVA_FUNCTOR_TRIPLES(QORVA_EXTERN_FUNCTORS3_)
#undef QORVA_EXTERN_FUNCTORS3_

} // namespace Qorva::DataStorage
