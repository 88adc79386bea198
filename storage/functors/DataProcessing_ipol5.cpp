#include "storage/functors/DataProcessing_ipol5.h"

namespace Qorva::DataStorage {

#define QORVA_FAMILY_CLASS DataProcessing_ipol5
QORVA_FUNCTOR_QUADS(QORVA_FAMILY_INSTANCE)

DataProcessingPtr makeIpol5(int dstType, int pair1Type, int pair2Type, int maskType)
{
    static constexpr FunctorCreator creators[] = {QORVA_FUNCTOR_QUADS(QORVA_FAMILY_CREATOR)};
    return makeFromTable(creators, std::array<int, 4>{dstType, pair1Type, pair2Type, maskType});
}

} // namespace Qorva::DataStorage
