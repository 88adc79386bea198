#pragma once

#include "storage/image/PixelFormat.h"

#include <cstdint>
#include <utility>

// The storage side of colour management. Storage does not link the colour engine: the engine fills
// in CmmHooks at start-up (setCmmHooks) and until then every request for a colour conversion answers
// "none", so planes copy with element conversion only.
namespace Qorva::CMM {
class cProfile;    // ICC profile of the colour engine
class cProcessing; // pixel processor of the colour engine
} // namespace Qorva::CMM

namespace Qorva::DataStorage {

struct sXFormSettings
{
    int intent = -1;
    int flags = -1;
    const CMM::cProfile* proofProfile = nullptr;
    int proofIntent = -1;
};

// What the colour engine provides. Reference counts of profiles and processors stay in the engine.
struct CmmHooks
{
    void (*retainProfile)(const CMM::cProfile*) = nullptr;
    void (*releaseProfile)(const CMM::cProfile*) = nullptr;
    // The ICC colour-space signature of a profile ('RGB ' = 0x52474220 ...).
    std::uint32_t (*profileColorSpace)(const CMM::cProfile*) = nullptr;
    void (*retainProcessing)(const CMM::cProcessing*) = nullptr;
    void (*releaseProcessing)(const CMM::cProcessing*) = nullptr;
    // A processor holding one reference for the caller, or null.
    CMM::cProcessing* (*makeProcessing)(const PixelFormat& src, const CMM::cProfile* srcProfile, const PixelFormat& dst,
                                        const CMM::cProfile* dstProfile, const sXFormSettings& settings) = nullptr;
    void (*process)(const CMM::cProcessing*, const void* src, void* dst, int count) = nullptr;
    // Packed colour-format codes of the processor's input and output layouts.
    unsigned (*inputFormat)(const CMM::cProcessing*) = nullptr;
    unsigned (*outputFormat)(const CMM::cProcessing*) = nullptr;
};

// Installs the engine's hooks (null removes them). The table must outlive every use.
void setCmmHooks(const CmmHooks* hooks);
const CmmHooks* cmmHooks();

void cmmRetain(const CMM::cProfile* p);
void cmmRelease(const CMM::cProfile* p);
void cmmRetain(const CMM::cProcessing* p);
void cmmRelease(const CMM::cProcessing* p);

// Owning handle to an engine object.
template <typename T>
class CmmRef
{
public:
    CmmRef() = default;
    // Takes over one reference that the caller already holds.
    static CmmRef adopt(T* p)
    {
        CmmRef r;
        r.ptr_ = p;
        return r;
    }
    CmmRef(T* p) : ptr_(p) { cmmRetain(ptr_); }
    CmmRef(const CmmRef& o) : ptr_(o.ptr_) { cmmRetain(ptr_); }
    CmmRef(CmmRef&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    ~CmmRef() { cmmRelease(ptr_); }
    CmmRef& operator=(CmmRef o) noexcept
    {
        std::swap(ptr_, o.ptr_);
        return *this;
    }

    T* get() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    friend bool operator==(const CmmRef& a, const CmmRef& b) { return a.ptr_ == b.ptr_; }

private:
    T* ptr_ = nullptr;
};

} // namespace Qorva::DataStorage

namespace Qorva::CMM {
// The profile handle that planes and pyramids hold; the engine's cProfile::ptr_t names this type.
using ProfilePtr = Qorva::DataStorage::CmmRef<cProfile>;
using ProcessingPtr = Qorva::DataStorage::CmmRef<cProcessing>;
} // namespace Qorva::CMM

namespace Qorva::DataStorage {

// A processor converting interleaved src pixels in srcProfile into dst pixels in dstProfile, or none:
// none when both profiles are the same object and both layouts have one colour model, and always
// while no colour engine is installed.
CMM::ProcessingPtr getCMMProcessing(const PixelFormat& src, const CMM::ProfilePtr& srcProfile, const PixelFormat& dst,
                                    const CMM::ProfilePtr& dstProfile, const sXFormSettings& settings);

void cmmProcess(const CMM::cProcessing& processing, const void* src, void* dst, int count);
unsigned cmmInputFormat(const CMM::cProcessing& processing);
unsigned cmmOutputFormat(const CMM::cProcessing& processing);
// Bytes of one pixel of a packed colour-format code: (colour + extra channels) x bytes per sample.
int cmmFormatPixelBytes(unsigned code);
std::uint32_t profileColorSpace(const CMM::ProfilePtr& profile);

// The layout a packed colour-format code describes; empty for codes without one.
PixelFormat pixelFormatFromCmmFormat(unsigned code);
void pixelFormatFromCmmFormat(PixelFormat& out, unsigned code);

} // namespace Qorva::DataStorage
