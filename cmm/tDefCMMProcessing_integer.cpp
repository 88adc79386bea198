// The integer group of the per-format processors: every pair of the integer codes.
#include "cmm/tDefCMMProcessing.h"

namespace Qorva::DataStorage {

CMM::cProcessing::ptr_t createIntegerMember(uint32_t S, uint32_t D, const CMM::cXForm::ptr_t& transform)
{
    return Detail::createGroupMember<IntegerCodes>(S, D, transform);
}

} // namespace Qorva::DataStorage
