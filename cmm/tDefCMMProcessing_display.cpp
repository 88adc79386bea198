// The display group of the per-format processors: every float and integer code into the 8-bit screen
// layout with or without its extra channel, and the screen layout with extra onto itself.
#include "cmm/tDefCMMProcessing.h"

#include <algorithm>

namespace Qorva::DataStorage {

namespace {

// An 8-bit RGB source through a transform that evaluates by its tetrahedral table: the values are
// looked up on the table's axes instead of being decomposed pixel by pixel. The results equal the
// per-format member's bit for bit; a transform rebuilt since into another form takes that member's
// loop.
template <uint32_t S, uint32_t D>
class tDisplayTable8 final : public tDefCMMProcessing<S, D> {
    using In = Detail::tInputConv<S>;
    using Out = Detail::tOutputConv<D>;
    static_assert(In::colours == 3 && sizeof(typename In::Element) == 1, "8-bit RGB sources only");

public:
    explicit tDisplayTable8(const CMM::cXForm::ptr_t& transform)
        : tDefCMMProcessing<S, D>(transform)
        , axes(transform->precalcLUT.interp)
        , params(transform->precalcLUT.interp)
    {
    }
    void process(const void* src, void* dst, int count) const override
    {
        if (count <= 0)
            return;
        std::shared_lock lock(this->xform->useLock);
        const CMM::cXForm& t = *this->xform;
        const CMM::sInterpParams& p = t.precalcLUT.interp;
        if (!t.evaluatesByTetrahedralTable() || p.domain != params.domain
            || !std::equal(p.strides, p.strides + 3, params.strides)) {
            this->run(t, src, dst, count);
            return;
        }
        const uint8_t* from = static_cast<const uint8_t*>(src);
        uint8_t* to = static_cast<uint8_t*>(dst);
        const uint16_t* grid = t.precalcLUT.table.data();
        static constexpr int offsets[3] = { In::memory(0), In::memory(1), In::memory(2) };
        constexpr int chunk = 256;
        uint16_t values[chunk * 3];
        for (int done = 0; done < count; done += chunk) {
            const int n = std::min(chunk, count - done);
            CMM::interpTetrahedral8(p, axes, from, offsets, In::n, values, n, grid);
            for (int i = 0; i < n; ++i) {
                uint16_t w[16] = { values[3 * i], values[3 * i + 1], values[3 * i + 2] };
                if constexpr (Out::extras > 0)
                    w[3] = In::extras > 0 ? uint16_t(from[In::memory(3)] * 257) : uint16_t(0xFFFF);
                from += In::n;
                to = Out::write(w, to);
            }
        }
    }

private:
    CMM::sAxes8 axes;
    CMM::sInterpParams params;
};

template <uint32_t S, uint32_t D>
CMM::cProcessing::ptr_t tableMember(const CMM::cXForm::ptr_t& transform)
{
    if (transform && transform->evaluatesByTetrahedralTable())
        return CMM::cProcessing::ptr_t(new tDisplayTable8<S, D>(transform));
    return Detail::makeMember<S, D>(transform);
}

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
        return tableMember<DisplayAlphaCode, DisplayAlphaCode>(transform);
    if (S == 0x60019 && D == DisplayCode)
        return tableMember<0x60019, DisplayCode>(transform);
    if (S == 0x60099 && D == DisplayAlphaCode)
        return tableMember<0x60099, DisplayAlphaCode>(transform);
    if (D != displayCodeFor(S))
        return {};
    if (const int s = FloatCodes::indexOf(S); s >= 0)
        return fromFloat[size_t(s)](transform);
    if (const int s = IntegerCodes::indexOf(S); s >= 0)
        return fromInteger[size_t(s)](transform);
    return {};
}

} // namespace Qorva::DataStorage
