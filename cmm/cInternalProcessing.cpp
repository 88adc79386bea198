#include "cmm/cInternalProcessing.h"

#include "cmm/cXForm.h"

#include <algorithm>

namespace Qorva::CMM {

cProcessing::~cProcessing() = default;

const cXForm* cProcessing::transform() const { return xformRef ? xformRef : xform.get(); }

template <class In, class Out>
void tDynamicProcessor<In, Out>::run(const cXForm& xform, const void* src, void* dst, int count) const
{
    if (count <= 0 || !usable() || !xform.evaluate)
        return;
    const int nIn = m_in.colorChannels(), eIn = m_in.extraChannels();
    const int nOut = m_out.colorChannels(), eOut = m_out.extraChannels();
    const int s = std::max(3, nIn);
    // Output extras sit where the output kernel reads them: after a replicated gray at 3.
    const int outExtraAt = nOut == 1 ? 3 : nOut;
    if (s + std::max(eIn, eOut) > 16 || outExtraAt + eOut > 16 || nIn + eIn > 16 || nOut + eOut > 16)
        return;
    uint16_t wIn[16] = {}, wOut[16] = {};
    for (int i = s + eIn; i < s + std::max(eIn, eOut); ++i)
        wIn[i] = 0xFFFF;
    const uint8_t* from = static_cast<const uint8_t*>(src);
    uint8_t* to = static_cast<uint8_t*>(dst);
    for (int p = 0; p < count; ++p) {
        from = m_in.kernel(from, wIn, nIn + eIn);
        xform.evaluate(xform, wIn, wOut);
        std::copy(wIn + s, wIn + s + eOut, wOut + outExtraAt);
        to = m_out.kernel(wOut, to, nOut + eOut);
    }
}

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

template class tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>;

} // namespace Qorva::CMM
