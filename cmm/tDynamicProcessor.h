#pragma once
// The per-pixel loop of a processor whose input and output kernels are chosen at run time.
#include "cmm/cXForm.h"

#include <algorithm>
#include <cstdint>

namespace Qorva::CMM {

// In and Out are converters holding a code and a kernel; Out also says at which working position
// its kernel reads the first extra channel.
template <class In, class Out>
class tDynamicProcessor : public In, public Out {
public:
    tDynamicProcessor(uint32_t inputFormat, uint32_t outputFormat) : In(inputFormat), Out(outputFormat) { }
    bool usable() const { return In::kernel && Out::kernel; }

protected:
    // Colours enter at working position 0 (a single colour replicated to 0..2), the input's extras
    // at max(3, colours); the output's extras are copied from there, full scale where the input
    // has fewer. A converter without a kernel leaves dst untouched.
    void run(const cXForm& xform, const void* src, void* dst, int count) const
    {
        if (count <= 0 || !usable() || !xform.evaluate)
            return;
        const In& in = *this;
        const Out& out = *this;
        const int nIn = in.colorChannels(), eIn = in.extraChannels();
        const int nOut = out.colorChannels(), eOut = out.extraChannels();
        const int s = std::max(3, nIn);
        const int outExtraAt = out.extraAt();
        if (s + std::max(eIn, eOut) > 16 || outExtraAt + eOut > 16 || nIn + eIn > 16 || nOut + eOut > 16)
            return;
        uint16_t wIn[16] = {}, wOut[16] = {};
        for (int i = s + eIn; i < s + std::max(eIn, eOut); ++i)
            wIn[i] = 0xFFFF;
        const uint8_t* from = static_cast<const uint8_t*>(src);
        uint8_t* to = static_cast<uint8_t*>(dst);
        for (int p = 0; p < count; ++p) {
            from = in.kernel(from, wIn, nIn + eIn);
            xform.evaluate(xform, wIn, wOut);
            std::copy(wIn + s, wIn + s + eOut, wOut + outExtraAt);
            to = out.kernel(wOut, to, nOut + eOut);
        }
    }
};

} // namespace Qorva::CMM
