// The float group of the per-format processors: every pair of the float codes.
#include "cmm/tDefCMMProcessing.h"

namespace Qorva::DataStorage {

CMM::cProcessing::ptr_t createFloatMember(uint32_t S, uint32_t D, const CMM::cXForm::ptr_t& transform)
{
    return Detail::createGroupMember<FloatCodes>(S, D, transform);
}

} // namespace Qorva::DataStorage
