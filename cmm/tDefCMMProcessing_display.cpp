// The display group of the per-format processors: every float and integer code into the 8-bit screen
// layout with or without its extra channel, and the screen layout with extra onto itself.
#include "cmm/tDefCMMProcessing.h"

namespace Qorva::DataStorage {

namespace {

constexpr uint32_t displayCodeFor(uint32_t S) { return (S & 0x380) ? DisplayAlphaCode : DisplayCode; }

template <uint32_t... C>
constexpr std::array<Detail::MemberMaker, sizeof...(C)> displayRow(CodeList<C...>)
{
    return { &Detail::makeMember<C, displayCodeFor(C)>... };
}

} // namespace

CMM::cProcessing::ptr_t createDisplayMember(uint32_t S, uint32_t D, const CMM::cXForm::ptr_t& transform)
{
    static constexpr auto fromFloat = displayRow(FloatCodes {});
    static constexpr auto fromInteger = displayRow(IntegerCodes {});
    if (S == DisplayAlphaCode && D == DisplayAlphaCode)
        return Detail::makeMember<DisplayAlphaCode, DisplayAlphaCode>(transform);
    if (D != displayCodeFor(S))
        return {};
    if (const int s = FloatCodes::indexOf(S); s >= 0)
        return fromFloat[size_t(s)](transform);
    if (const int s = IntegerCodes::indexOf(S); s >= 0)
        return fromInteger[size_t(s)](transform);
    return {};
}

} // namespace Qorva::DataStorage
