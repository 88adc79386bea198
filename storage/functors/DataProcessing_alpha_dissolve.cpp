#include "storage/functors/DataProcessing2.h"

namespace Qorva::DataStorage {

#define QORVA_FAMILY_CLASS DataProcessing_alpha_dissolve
QORVA_FUNCTOR_PAIRS(QORVA_FAMILY_INSTANCE)

namespace {

template <class Functor>
BaseDataProcessing* newDissolve(int seed)
{
    auto* f = new Functor;
    if (seed != 0)
        f->seed = seed;
    return f;
}

#define QORVA_DISSOLVE_CREATOR_(D, S) &newDissolve<DataProcessing_alpha_dissolve<D, S>>,
constexpr BaseDataProcessing* (*dissolveCreators[])(int) = {QORVA_FUNCTOR_PAIRS(QORVA_DISSOLVE_CREATOR_)};

} // namespace

DataProcessingPtr makeAlphaDissolve(int dstType, int srcType)
{
    return makeFromTable(dissolveCreators, std::array<int, 2>{dstType, srcType}, 0);
}

DataProcessingPtr createAlphaDissolve(int dstType, int srcType, int seed)
{
    return makeFromTable(dissolveCreators, std::array<int, 2>{dstType, srcType}, seed);
}

} // namespace Qorva::DataStorage
