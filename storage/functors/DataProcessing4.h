#pragma once

// Functors of one destination and three sources, class templates over <D, X1, X2, M> and
// <D, A, B, C> (81 members each), run by applyProcessing4.

#include "storage/functors/ProcessingFrame.h"
#include "storage/functors/SimdKernelSlots.h"

namespace Qorva::DataStorage {

// D = x1 + (x2 - x1) * mask * opacity. T1 = combine(X1, X2) mixes by the mask alone; W =
// combine(X1, X2, M) holds the opacity and mixes by opacity times mask. Cases of process by subMode:
//   1 full opacity, varying mask:  mix_T1(x1, x2, m as T1)
//   2 uniform mask m0:             mix_T1(x1, x2, scale_W(fo, m0) as T1), one weight per piece
//   0 general:                     mix_W(x1, x2, scale_W(fo, m))
// Where T1 and W differ a uniform and a varying mask of the same value may give results one unit apart.
template <int D, int X1, int X2, int M>
class DataProcessing_ipol3
    : public FactorOpacityFrame<DataProcessing_ipol3<D, X1, X2, M>, combineTypes(X1, X2, M), D, X1, X2, M>
{
    using Frame = ProcessingFrame<DataProcessing_ipol3<D, X1, X2, M>, D, X1, X2, M>;

public:
    static constexpr int T1 = combineTypes(X1, X2);
    static constexpr int W = combineTypes(X1, X2, M);

    DataProcessing_ipol3() { this->setOpacity(1.0f); }

    int analyse(const typename Frame::Pointers& u)
    {
        const ElementOf<W> fo = this->factorOpacity;
        if (fo == ElementOf<W>(0))
            return 1;
        if (u[2]) {
            const ElementOf<M> m = valueAt<M>(u[2]);
            if (isZero<M>(m))
                return 1;
            if (m == unitOf<M> && fo == unitOf<W>)
                return 2;
            subMode = 2;
            return u[0] && u[1] ? -1 : 0;
        }
        subMode = fo == unitOf<W> ? 1 : 0;
        return 0;
    }

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        const int mode = subMode;
        subMode = 0;
        const ElementOf<W> fo = this->factorOpacity;
        if (mode == 1) {
            if (Frame::runKernel(KernelSlots::ipolMask<D, X1, X2, M>, dst, src, size))
                return;
            Frame::forEachElement(dst, src, size,
                                  [](ElementOf<D>& out, ElementOf<X1> x1, ElementOf<X2> x2, ElementOf<M> m) {
                                      out = convertTo<D, T1>(mixUnit<T1>(convertTo<T1, X1>(x1), convertTo<T1, X2>(x2),
                                                                         convertTo<T1, M>(m)));
                                  });
        } else if (mode == 2) {
            const ElementOf<W> f = scaleW(fo, valueAt<M>(src[2]));
            const int pieceSize[2] = {size[0], size[1]};
            if (simdGuard(KernelSlots::ipolFactor<W, D, X1, X2>, pieceSize, f, static_cast<ElementOf<D>*>(dst),
                          static_cast<const ElementOf<X1>*>(src[0]), static_cast<const ElementOf<X2>*>(src[1])))
                return;
            const ElementOf<T1> t = convertTo<T1, W>(f);
            Frame::forEachElement(dst, src, size, [t](ElementOf<D>& out, ElementOf<X1> x1, ElementOf<X2> x2, ElementOf<M>) {
                out = convertTo<D, T1>(mixUnit<T1>(convertTo<T1, X1>(x1), convertTo<T1, X2>(x2), t));
            });
        } else {
            if (Frame::runKernel(KernelSlots::ipolMaskFactor<D, X1, X2, M>, dst, src, size, fo))
                return;
            Frame::forEachElement(dst, src, size,
                                  [fo](ElementOf<D>& out, ElementOf<X1> x1, ElementOf<X2> x2, ElementOf<M> m) {
                                      out = convertTo<D, W>(mixUnit<W>(convertTo<W, X1>(x1), convertTo<W, X2>(x2),
                                                                       scaleW(fo, m)));
                                  });
        }
    }

    int subMode = 0;

private:
    // scale_W(o, m): u8 (o m + 127) / 255, u16 (o m + 32767) / 65535, float o m; m converted to W.
    static ElementOf<W> scaleW(ElementOf<W> o, ElementOf<M> m) { return mulUnit<W>(o, convertTo<W, M>(m)); }
};

// D = a * b * c as fractions, computed in combine(A, B, C):
//   u8 (a b c + 32258) / 65025; u16 t = (a b + 32767) / 65535, (t c + 32767) / 65535; float (a b) c + 0.0
template <int D, int A, int B, int C>
class DataProcessing_mul3 : public ProcessingFrame<DataProcessing_mul3<D, A, B, C>, D, A, B, C>
{
    using Frame = ProcessingFrame<DataProcessing_mul3<D, A, B, C>, D, A, B, C>;
    static constexpr int Wk = combineTypes(A, B, C);

public:
    int analyse(const typename Frame::Pointers& u) { return Frame::productAnalysis(u); }

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        if (Frame::runKernel(KernelSlots::mul3<D, A, B, C>, dst, src, size))
            return;
        Frame::forEachElement(dst, src, size, [](ElementOf<D>& out, ElementOf<A> a, ElementOf<B> b, ElementOf<C> c) {
            out = convertTo<D, Wk>(product(convertTo<Wk, A>(a), convertTo<Wk, B>(b), convertTo<Wk, C>(c)));
        });
    }

private:
    static ElementOf<Wk> product(ElementOf<Wk> a, ElementOf<Wk> b, ElementOf<Wk> c)
    {
        if constexpr (Wk == ElementU8)
            return ElementOf<Wk>((std::uint32_t(a) * b * c + 32258u) / 65025u);
        else if constexpr (Wk == ElementU16)
            return mulUnit<Wk>(mulUnit<Wk>(a, b), c);
        else
            return (a * b) * c + 0.0f;
    }
};

DataProcessingPtr makeIpol3(int dstType, int x1Type, int x2Type, int maskType);
DataProcessingPtr makeMul3(int dstType, int aType, int bType, int cType);

inline DataProcessingPtr createIpol3(int dstType, int x1Type, int x2Type, int maskType)
{
    return makeIpol3(dstType, x1Type, x2Type, maskType);
}
inline DataProcessingPtr createMul3(int dstType, int aType, int bType, int cType)
{
    return makeMul3(dstType, aType, bType, cType);
}

#define QORVA_EXTERN_FUNCTORS4_(D, A, B, C)              \
    extern template class DataProcessing_ipol3<D, A, B, C>; \
    extern template class DataProcessing_mul3<D, A, B, C>;
QORVA_FUNCTOR_QUADS(QORVA_EXTERN_FUNCTORS4_)
#undef QORVA_EXTERN_FUNCTORS4_

} // namespace Qorva::DataStorage
