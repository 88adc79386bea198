#pragma once
// The per-format pixel processors: one class per pair of packed colour-format codes, with every
// layout constant and element rule fixed at compile time. They give the same values as the generic
// processor (cDefCMMProcessing), bit for bit, since both go through the same element rules.
#include "cmm/ColorFormat.h"
#include "cmm/cProcessing.h"
#include "cmm/cXForm.h"
#include "cmm/detail/ElementRules_p.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <shared_mutex>
#include <type_traits>

namespace Qorva::DataStorage::Detail {

struct InputConvDo { };
struct OutputConvDo { };

// Layout constants of one code: element type, colour and extra channels, space, memory order.
template <uint32_t Code>
struct tCommonConv : CMM::tColorFormat<Code> {
    static constexpr CMM::cColorFormat format { Code };
    static_assert(format.bytes() <= 2, "8-bit, 16-bit and float elements only");
    using Element = std::conditional_t<format.bytes() == 1, uint8_t, std::conditional_t<format.bytes() == 2, uint16_t, float>>;
    using Rules = CMM::Detail::Elem<Element>;
    static constexpr bool isLab = format.space() == 4;
    static constexpr int colours = format.colorChannels();
    static constexpr int extras = format.extraChannels();
    static constexpr int n = colours + extras;
    static constexpr int order = CMM::Detail::orderOf(Code);
    // Memory position of canonical position k (the colours in their own order, then the extras).
    static constexpr int32_t memory(int k)
    {
        switch (order) {
        case CMM::Detail::OrderReversed: return CMM::Detail::memoryIndex<CMM::Detail::OrderReversed>(k, n);
        case CMM::Detail::OrderSwapFirst: return CMM::Detail::memoryIndex<CMM::Detail::OrderSwapFirst>(k, n);
        case CMM::Detail::OrderBoth: return CMM::Detail::memoryIndex<CMM::Detail::OrderBoth>(k, n);
        default: return k;
        }
    }
    static constexpr bool labRule(int k) { return isLab && k < 3; }
};

// One pixel of the code into the input working array: colours at 0.. (a gray value at 0, 1 and 2),
// the extra channel at max(3, colours).
template <uint32_t Code>
struct tInputConv : tCommonConv<Code>, InputConvDo {
    using C = tCommonConv<Code>;
    static constexpr int extraAt = C::colours < 3 ? 3 : C::colours;

    static const uint8_t* read(const uint8_t* src, uint16_t* w)
    {
        const auto* p = reinterpret_cast<const typename C::Element*>(src);
        for (int k = 0; k < C::n; ++k) {
            typename C::Element x;
            std::memcpy(&x, p + C::memory(k), sizeof(x));
            const uint16_t v = C::labRule(k) ? C::Rules::inLab(x) : C::Rules::in(x);
            if (k >= C::colours)
                w[extraAt + k - C::colours] = v;
            else if constexpr (C::colours == 1)
                w[0] = w[1] = w[2] = v;
            else
                w[k] = v;
        }
        return reinterpret_cast<const uint8_t*>(p + C::n);
    }
};

// The output working array (colours at 0.., the extra channel after them) into one pixel of the code.
template <uint32_t Code>
struct tOutputConv : tCommonConv<Code>, OutputConvDo {
    using C = tCommonConv<Code>;

    static uint8_t* write(const uint16_t* w, uint8_t* dst)
    {
        auto* p = reinterpret_cast<typename C::Element*>(dst);
        for (int k = 0; k < C::n; ++k) {
            const typename C::Element x = C::labRule(k) ? C::Rules::outLab(w[k]) : C::Rules::out(w[k]);
            std::memcpy(p + C::memory(k), &x, sizeof(x));
        }
        return reinterpret_cast<uint8_t*>(p + C::n);
    }
};

} // namespace Qorva::DataStorage::Detail

namespace Qorva::CMM {

// The pixel loop for one fixed pair of converters.
template <class In, class Out>
class tStaticProcessor : public In, public Out {
protected:
    static void run(const cXForm& xform, const void* src, void* dst, int count)
    {
        if (count <= 0)
            return;
        uint16_t wIn[16] = {}, wOut[16] = {};
        if constexpr (In::extras == 0 && Out::extras > 0)
            wIn[In::extraAt] = 0xFFFF;
        const uint8_t* from = static_cast<const uint8_t*>(src);
        uint8_t* to = static_cast<uint8_t*>(dst);
        for (int i = 0; i < count; ++i) {
            from = In::read(from, wIn);
            xform.evaluate(xform, wIn, wOut);
            if constexpr (Out::extras > 0)
                wOut[Out::colours] = wIn[In::extraAt];
            to = Out::write(wOut, to);
        }
    }
};

} // namespace Qorva::CMM

namespace Qorva::DataStorage {

template <uint32_t S, uint32_t D>
class tDefCMMProcessing : public CMM::cProcessing,
                          public CMM::tStaticProcessor<Detail::tInputConv<S>, Detail::tOutputConv<D>> {
public:
    explicit tDefCMMProcessing(const CMM::cXForm::ptr_t& transform) { xform = transform; }
    void process(const void* src, void* dst, int count) const override
    {
        if (count <= 0)
            return;
        std::shared_lock lock(xform->useLock);
        this->run(*xform, src, dst, count);
    }
};

// The codes of the family, as compile-time lists.
template <uint32_t... Codes>
struct CodeList {
    static constexpr uint32_t codes[] = { Codes... };
    static constexpr int size = int(sizeof...(Codes));
    static constexpr int indexOf(uint32_t code)
    {
        for (int i = 0; i < size; ++i)
            if (codes[i] == code)
                return i;
        return -1;
    }
};

using FloatCodes = CodeList<0x40018, 0x40098, 0x50008, 0x50088, 0x60018, 0x60098, 0x80020, 0x800a0>;
using IntegerCodes = CodeList<0x40019, 0x4001a, 0x40099, 0x4009a, 0x50009, 0x5000a, 0x50089, 0x5008a, 0x60019, 0x6001a,
    0x60099, 0x6009a, 0x80021, 0x80022, 0x800a1, 0x800a2>;
// The two 8-bit layouts of screen images.
constexpr uint32_t DisplayCode = 0x60419, DisplayAlphaCode = 0x60c99;

// The member for the pair (S, D) of one group, holding a reference to the transform; null when the
// pair is not in the group. One function per group (float, integer, display).
CMM::cProcessing::ptr_t createFloatMember(uint32_t S, uint32_t D, const CMM::cXForm::ptr_t& transform);
CMM::cProcessing::ptr_t createIntegerMember(uint32_t S, uint32_t D, const CMM::cXForm::ptr_t& transform);
// The display member for a transform whose output is one of the two display layouts: S any of the 24
// float and integer codes with D = 0x60419 (S without extra) or 0x60c99 (S with one), or S = D = 0x60c99.
CMM::cProcessing::ptr_t createDisplayMember(uint32_t S, uint32_t D, const CMM::cXForm::ptr_t& transform);

namespace Detail {

using MemberMaker = CMM::cProcessing* (*)(const CMM::cXForm::ptr_t&);

template <uint32_t S, uint32_t D>
CMM::cProcessing* makeMember(const CMM::cXForm::ptr_t& transform)
{
    return new tDefCMMProcessing<S, D>(transform);
}

template <uint32_t S>
struct MemberRow {
    template <uint32_t... D>
    static constexpr std::array<MemberMaker, sizeof...(D)> of(CodeList<D...>) { return { &makeMember<S, D>... }; }
};

// Every pair of a list, row by source.
template <uint32_t... C>
constexpr auto memberTable(CodeList<C...> list)
{
    return std::array<std::array<MemberMaker, sizeof...(C)>, sizeof...(C)> { MemberRow<C>::of(list)... };
}

// The member for (S, D) from the table of every pair of one group's codes.
template <class List>
CMM::cProcessing::ptr_t createGroupMember(uint32_t S, uint32_t D, const CMM::cXForm::ptr_t& transform)
{
    static constexpr auto table = memberTable(List {});
    const int s = List::indexOf(S), d = List::indexOf(D);
    if (s < 0 || d < 0)
        return {};
    return table[size_t(s)][size_t(d)](transform);
}

} // namespace Detail

} // namespace Qorva::DataStorage
