#pragma once
// The engine's own pixel processor, used while transforms sample their tables.
#include "cmm/ColorFormat.h"
#include "cmm/ElementKernels.h"
#include "cmm/cProcessing.h"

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
};

} // namespace Detail

// The per-pixel loop over a transform with one input and one output converter chosen at construction.
template <class In, class Out>
class tDynamicProcessor {
public:
    tDynamicProcessor(uint32_t inputFormat, uint32_t outputFormat) : m_in(inputFormat), m_out(outputFormat) { }
    bool usable() const { return m_in.kernel && m_out.kernel; }

protected:
    void run(const cXForm& xform, const void* src, void* dst, int count) const;

    In m_in;
    Out m_out;
};

class cInternalProcessing : public cProcessing, public tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    cInternalProcessing(const cXForm* xform, uint32_t inputFormat, uint32_t outputFormat);
    void process(const void* src, void* dst, int count) const override;
};

} // namespace Qorva::CMM
