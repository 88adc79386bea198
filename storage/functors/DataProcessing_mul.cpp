#include "storage/functors/DataProcessing3.h"

namespace Qorva::DataStorage {

#define QORVA_FAMILY_CLASS DataProcessing_mul
QORVA_FUNCTOR_TRIPLES(QORVA_FAMILY_INSTANCE)

DataProcessingPtr makeMul(int dstType, int aType, int bType)
{
    static constexpr FunctorCreator creators[] = {QORVA_FUNCTOR_TRIPLES(QORVA_FAMILY_CREATOR)};
    return makeFromTable(creators, std::array<int, 3>{dstType, aType, bType});
}

} // namespace Qorva::DataStorage
