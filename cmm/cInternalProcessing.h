#pragma once
// The engine's own pixel processor, used while transforms sample their tables.
#include "cmm/ColorFormat.h"
#include "cmm/ElementKernels.h"
#include "cmm/cProcessing.h"
#include "cmm/tDynamicProcessor.h"

namespace Qorva::CMM {

namespace Detail {

struct sCommonConv : cColorFormat {
    explicit sCommonConv(uint32_t c) : cColorFormat(c) { }
};

struct sInputConv : sCommonConv {
    InputKernel kernel;
    explicit sInputConv(uint32_t c) : sCommonConv(c), kernel(engineInputKernel(c)) { }
};

struct sOutputConv : sCommonConv {
    OutputKernel kernel;
    explicit sOutputConv(uint32_t c) : sCommonConv(c), kernel(engineOutputKernel(c)) { }
    // The engine's gray output kernel reads the extras after a replicated gray.
    int extraAt() const { return colorChannels() == 1 ? 3 : colorChannels(); }
};

} // namespace Detail

class cInternalProcessing : public cProcessing, public tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    cInternalProcessing(const cXForm* xform, uint32_t inputFormat, uint32_t outputFormat);
    void process(const void* src, void* dst, int count) const override;
};

} // namespace Qorva::CMM
