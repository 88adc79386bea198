#include "storage/functors/DataProcessing2.h"

namespace Qorva::DataStorage {

#define QORVA_FAMILY_CLASS DataProcessing_invert
QORVA_FUNCTOR_PAIRS(QORVA_FAMILY_INSTANCE)

DataProcessingPtr makeInvert(int dstType, int srcType)
{
    static constexpr FunctorCreator creators[] = {QORVA_FUNCTOR_PAIRS(QORVA_FAMILY_CREATOR)};
    return makeFromTable(creators, std::array<int, 2>{dstType, srcType});
}

} // namespace Qorva::DataStorage
