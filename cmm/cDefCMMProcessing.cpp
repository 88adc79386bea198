#include "cmm/cDefCMMProcessing.h"

#include "cmm/cXForm.h"

namespace Qorva::DataStorage {

cDefCMMProcessing::cDefCMMProcessing(const CMM::cXForm::ptr_t& transform)
    : tDynamicProcessor(transform->inputFormat, transform->outputFormat)
{
    xform = transform;
}

void cDefCMMProcessing::process(const void* src, void* dst, int count) const
{
    if (!xform || count <= 0)
        return;
    std::shared_lock lock(xform->useLock);
    run(*xform, src, dst, count);
}

} // namespace Qorva::DataStorage
