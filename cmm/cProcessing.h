#pragma once
// The pixel processor interface: converts runs of interleaved pixels through one colour transform.
#include "storage/core/RefCounted.h"

namespace Qorva::CMM {

class cXForm;

class cProcessing : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = Qorva::SharedPtr<cProcessing>;

    ~cProcessing() override;
    // Converts `count` pixels from the transform's input layout in `src` to its output layout in `dst`.
    virtual void process(const void* src, void* dst, int count) const = 0;
    const cXForm* transform() const;

protected:
    cProcessing() = default;

    const cXForm* xformRef = nullptr;
    Qorva::SharedPtr<cXForm> xform;
};

} // namespace Qorva::CMM
