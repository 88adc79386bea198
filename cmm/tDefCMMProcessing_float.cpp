// The float group of the per-format processors: every pair of the float codes.
#include "cmm/tDefCMMProcessing.h"

namespace Qorva::DataStorage {

CMM::cProcessing::ptr_t createFloatMember(uint32_t S, uint32_t D, const CMM::cXForm::ptr_t& transform)
{
    static constexpr auto table = Detail::memberTable(FloatCodes {});
    const int s = FloatCodes::indexOf(S), d = FloatCodes::indexOf(D);
    if (s < 0 || d < 0)
        return {};
    return table[size_t(s)][size_t(d)](transform);
}

} // namespace Qorva::DataStorage
