#include "cmm/CmmHooks.h"

#include "cmm/CMMProcessing.h"
#include "storage/core/CmmBridge.h"

namespace Qorva::CMM {

namespace {

// A counted pointer for an object that pixel storage lends as a plain pointer.
template <class T>
SharedPtr<T> shared(const T* p)
{
    return SharedPtr<T>(const_cast<T*>(p));
}

cProcessing* makeProcessing(const DataStorage::PixelFormat& src, const cProfile* srcProfile,
    const DataStorage::PixelFormat& dst, const cProfile* dstProfile, const DataStorage::sXFormSettings& settings)
{
    const cProcessing::ptr_t p
        = DataStorage::getCMMProcessing(src, shared(srcProfile), dst, shared(dstProfile), settings);
    if (!p)
        return nullptr;
    p->addRef(); // the caller's reference
    return p.get();
}

const DataStorage::CmmHooks hooks = [] {
    DataStorage::CmmHooks h;
    h.retainProfile = [](const cProfile* p) { p->addRef(); };
    h.releaseProfile = [](const cProfile* p) { p->releaseRef(); };
    h.profileColorSpace = [](const cProfile* p) { return p->colorSpace; };
    h.retainProcessing = [](const cProcessing* p) { p->addRef(); };
    h.releaseProcessing = [](const cProcessing* p) { p->releaseRef(); };
    h.makeProcessing = makeProcessing;
    h.process = [](const cProcessing* p, const void* src, void* dst, int count) { p->process(src, dst, count); };
    h.inputFormat = [](const cProcessing* p) { return unsigned(p->transform()->inputFormat); };
    h.outputFormat = [](const cProcessing* p) { return unsigned(p->transform()->outputFormat); };
    return h;
}();

} // namespace

void registerColorEngine()
{
    DataStorage::setCmmHooks(&hooks);
}

} // namespace Qorva::CMM
