#include "cmm/cInternalProcessing.h"

#include "cmm/cXForm.h"


namespace Qorva::CMM {

cProcessing::~cProcessing() = default;

const cXForm* cProcessing::transform() const { return xformRef ? xformRef : xform.get(); }

cInternalProcessing::cInternalProcessing(const cXForm* xform, uint32_t inputFormat, uint32_t outputFormat)
    : tDynamicProcessor(inputFormat, outputFormat)
{
    xformRef = xform;
}

void cInternalProcessing::process(const void* src, void* dst, int count) const
{
    if (xformRef)
        run(*xformRef, src, dst, count);
}

} // namespace Qorva::CMM
