#include "storage/functors/DataProcessing4.h"

namespace Qorva::DataStorage {

#define QORVA_FAMILY_CLASS DataProcessing_ipol3
QORVA_FUNCTOR_QUADS(QORVA_FAMILY_INSTANCE)

DataProcessingPtr makeIpol3(int dstType, int t1, int t2, int t3)
{
    static constexpr FunctorCreator creators[] = {QORVA_FUNCTOR_QUADS(QORVA_FAMILY_CREATOR)};
    return makeFromTable(creators, std::array<int, 4>{dstType, t1, t2, t3});
}

} // namespace Qorva::DataStorage
