#pragma once

#include "storage/functors/ProcessingFrame.h"

#include <cstdint>

namespace Qorva {

using DataStorage::ElementFloat;

// Per-tile functors of edge restoration and sharpening over float channels: destination d, inputs a
// (the image) and b (its blur). The amount is a percentage; the opacity slot is not read.
template <class Derived>
class SharpenFunctor : public DataStorage::ProcessingFrame<Derived, ElementFloat, ElementFloat, ElementFloat>
{
    using Frame = DataStorage::ProcessingFrame<Derived, ElementFloat, ElementFloat, ElementFloat>;

public:
    explicit SharpenFunctor(std::int32_t amount) : amount(amount) {}

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        const float f = float(amount) / 100.0f;
        Frame::forEachElement(dst, src, size, [f](float& d, float a, float b) { d = Derived::formula(a, b, f); });
    }

    std::int32_t amount;
};

// Hard-light overlay of the high-pass value e = (a - b) f + 0.5 over a: e > 1 gives 1, e < 0 gives 0,
// e <= 0.5 gives 2 a e, otherwise 1 - 2 (1 - a)(1 - e). A flat area (a = b) keeps a.
class HighPass_DP : public SharpenFunctor<HighPass_DP>
{
public:
    using SharpenFunctor::SharpenFunctor;
    static float formula(float a, float b, float f)
    {
        const float e = (a - b) * f + 0.5f;
        if (e > 1.0f)
            return 1.0f;
        if (e < 0.0f)
            return 0.0f;
        if (e <= 0.5f)
            return 2.0f * a * e;
        return 1.0f - 2.0f * (1.0f - a) * (1.0f - e);
    }
};

// Unsharp mask: d = a + (a - b) f, clamped to [0, 1].
class UnsharpMask_DP : public SharpenFunctor<UnsharpMask_DP>
{
public:
    using SharpenFunctor::SharpenFunctor;
    static float formula(float a, float b, float f)
    {
        const float d = a + (a - b) * f;
        return d > 1.0f ? 1.0f : d < 0.0f ? 0.0f : d;
    }
};

} // namespace Qorva
