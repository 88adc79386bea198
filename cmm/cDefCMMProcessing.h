#pragma once
// The generic pixel processor: any pair of packed colour-format codes, with the element kernels
// chosen once, when it is built.
#include "cmm/ColorFormat.h"
#include "cmm/ElementKernels.h"
#include "cmm/cProcessing.h"
#include "cmm/tDynamicProcessor.h"

namespace Qorva::DataStorage {

namespace Detail {


struct sCommonConv : CMM::cColorFormat {
    explicit sCommonConv(uint32_t c) : cColorFormat(c) { }
};

struct sInputConv : sCommonConv {
    CMM::InputKernel kernel;
    explicit sInputConv(uint32_t c) : sCommonConv(c), kernel(CMM::frontInputKernel(c)) { }
};

struct sOutputConv : sCommonConv {
    CMM::OutputKernel kernel;
    explicit sOutputConv(uint32_t c) : sCommonConv(c), kernel(CMM::frontOutputKernel(c)) { }
    // The output's extras follow its colours.
    int extraAt() const { return colorChannels(); }
};

} // namespace Detail

class cDefCMMProcessing : public CMM::cProcessing,
                          private CMM::tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    // The transform must be valid.
    explicit cDefCMMProcessing(const CMM::cXForm::ptr_t& transform);
    void process(const void* src, void* dst, int count) const override;
};

} // namespace Qorva::DataStorage
