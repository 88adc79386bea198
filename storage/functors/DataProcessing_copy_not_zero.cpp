#include "storage/functors/DataProcessing3.h"

namespace Qorva::DataStorage {

#define QORVA_COPY_IF_INSTANCE_(D, A, B) template class DataProcessing_copy_if<internalFuncNotZero, D, A, B>;
QORVA_FUNCTOR_TRIPLES(QORVA_COPY_IF_INSTANCE_)
#define QORVA_FAMILY_CLASS DataProcessing_copy_not_zero
QORVA_FUNCTOR_TRIPLES(QORVA_FAMILY_INSTANCE)

DataProcessingPtr makeCopyNotZero(int dstType, int aType, int bType)
{
    static constexpr FunctorCreator creators[] = {QORVA_FUNCTOR_TRIPLES(QORVA_FAMILY_CREATOR)};
    return makeFromTable(creators, std::array<int, 3>{dstType, aType, bType});
}

} // namespace Qorva::DataStorage
