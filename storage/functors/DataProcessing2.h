#pragma once

// Functors of one destination and one source, class templates over <D, S> (9 members each), run by
// applyProcessing2.

#include "storage/functors/ProcessingFrame.h"
#include "storage/functors/SimdKernelSlots.h"

namespace Qorva::DataStorage {

// D = full scale - S, in the range of D: the complement taken in S, then converted to D.
template <int D, int S>
class DataProcessing_invert : public ProcessingFrame<DataProcessing_invert<D, S>, D, S>
{
    using Frame = ProcessingFrame<DataProcessing_invert<D, S>, D, S>;

public:
    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        if (Frame::runKernel(KernelSlots::invert<D, S>, dst, src, size))
            return;
        Frame::forEachElement(dst, src, size, [](ElementOf<D>& out, ElementOf<S> s) {
            out = convertTo<D, S>(ElementOf<S>(unitOf<S> - s));
        });
    }
};

// A hard mask from an alpha channel: an element becomes full scale where its value, scaled by the
// opacity (level), reaches a pseudo-random threshold that depends on the destination tile number,
// the seed and the element's place in its piece; elsewhere 0.
template <int D, int S>
class DataProcessing_alpha_dissolve : public ProcessingFrame<DataProcessing_alpha_dissolve<D, S>, D, S>
{
    using Frame = ProcessingFrame<DataProcessing_alpha_dissolve<D, S>, D, S>;

public:
    // A functor applied without setOpacity dissolves by the alpha alone (full level).
    DataProcessing_alpha_dissolve() = default;

    void setOpacity(float o) override
    {
        this->opacity = o;
        level = quantiseOpacity<S>(o);
    }
    bool isTrivial() const override { return level == ElementOf<S>(0); }

    int analyse(const typename Frame::Pointers& u)
    {
        if (u[0]) {
            const ElementOf<S> v = valueAt<S>(u[0]);
            if (isZero<S>(v))
                return 1;
            if (v == unitOf<S> && level == unitOf<S>)
                return 1;
        }
        return level == ElementOf<S>(0) ? -1 : 0;
    }

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int tileNumber)
    {
        auto* d = static_cast<ElementOf<D>*>(dst);
        const auto* s = static_cast<const ElementOf<S>*>(src[0]);
        const std::uint32_t a = std::uint32_t(tileNumber + 1) * std::uint32_t(seed);
        for (int r = 0; r < size[1]; ++r, d += 64, s += 64) {
            for (int x = 0; x < size[0]; ++x) {
                const std::uint16_t v = scaled(s[x]);
                d[x] = v != 0 && v >= threshold(a, size[1] - r + x, x) ? unitOf<D> : ElementOf<D>(0);
            }
        }
    }

    // Threshold of the element in column x with k = rows - row + x, for A = (tile + 1) * seed, in
    // wrapping 32-bit arithmetic (remainders keep the sign of the signed dividend):
    //   m = k % 67 + 1;  G = m ((3003 (x + 1) + A) 386561 + 84035)
    //   H = (x + 1) (A 386561 - m 698050805 - 410971083);  R = low 16 bits of (G % 13 + H % 31) (G + H)
    static std::uint16_t threshold(std::uint32_t a, int k, int x)
    {
        const std::uint32_t m = std::uint32_t(k % 67 + 1);
        const std::uint32_t x1 = std::uint32_t(x) + 1u;
        const std::uint32_t g = m * ((3003u * x1 + a) * 386561u + 84035u);
        const std::uint32_t h = x1 * (a * 386561u - m * 698050805u - 410971083u);
        const std::int32_t sum = std::int32_t(g) % 13 + std::int32_t(h) % 31;
        return std::uint16_t(std::uint32_t(sum) * (g + h));
    }

    int seed = 1;
    ElementOf<S> level = unitOf<S>;

private:
    // The source value scaled by level, as 16 bits.
    std::uint16_t scaled(ElementOf<S> s) const
    {
        if constexpr (S == ElementU8)
            return std::uint16_t(mulUnit<S>(s, level) * 257u);
        else if constexpr (S == ElementU16)
            return mulUnit<S>(s, level);
        else
            return convertElement<std::uint16_t>(s * level);
    }
};

DataProcessingPtr makeInvert(int dstType, int srcType);
DataProcessingPtr makeAlphaDissolve(int dstType, int srcType);

inline DataProcessingPtr createInvert(int dstType, int srcType) { return makeInvert(dstType, srcType); }
// seed 0 keeps the functor's own seed 1.
DataProcessingPtr createAlphaDissolve(int dstType, int srcType, int seed);

#define QORVA_EXTERN_FUNCTORS2_(D, S)                    \
    extern template class DataProcessing_invert<D, S>; \
    extern template class DataProcessing_alpha_dissolve<D, S>;
QORVA_FUNCTOR_PAIRS(QORVA_EXTERN_FUNCTORS2_)
#undef QORVA_EXTERN_FUNCTORS2_

} // namespace Qorva::DataStorage
