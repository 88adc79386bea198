#include "storage/core/CmmBridge.h"

#include "storage/core/StorageLog.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>

namespace Qorva::DataStorage {

namespace {

std::atomic<const CmmHooks*> installed{nullptr};

} // namespace

void setCmmHooks(const CmmHooks* hooks)
{
    installed.store(hooks);
}

const CmmHooks* cmmHooks()
{
    return installed.load();
}

void cmmRetain(const CMM::cProfile* p)
{
    if (const CmmHooks* h = cmmHooks(); p && h && h->retainProfile)
        h->retainProfile(p);
}

void cmmRelease(const CMM::cProfile* p)
{
    if (const CmmHooks* h = cmmHooks(); p && h && h->releaseProfile)
        h->releaseProfile(p);
}

void cmmRetain(const CMM::cProcessing* p)
{
    if (const CmmHooks* h = cmmHooks(); p && h && h->retainProcessing)
        h->retainProcessing(p);
}

void cmmRelease(const CMM::cProcessing* p)
{
    if (const CmmHooks* h = cmmHooks(); p && h && h->releaseProcessing)
        h->releaseProcessing(p);
}

CMM::ProcessingPtr getCMMProcessing(const PixelFormat& src, const CMM::ProfilePtr& srcProfile, const PixelFormat& dst,
                                    const CMM::ProfilePtr& dstProfile, const sXFormSettings& settings)
{
    const unsigned srcMask = src.channelMask();
    const unsigned dstMask = dst.channelMask();
    if (srcProfile == dstProfile && ColorModelOfChannels(srcMask) == ColorModelOfChannels(dstMask))
        return {};
    const CmmHooks* h = cmmHooks();
    if (!h || !h->makeProcessing)
        return {};
    return CMM::ProcessingPtr::adopt(h->makeProcessing(src, srcProfile.get(), dst, dstProfile.get(), settings));
}

void cmmProcess(const CMM::cProcessing& processing, const void* src, void* dst, int count)
{
    if (const CmmHooks* h = cmmHooks(); h && h->process && count > 0)
        h->process(&processing, src, dst, count);
}

unsigned cmmInputFormat(const CMM::cProcessing& processing)
{
    const CmmHooks* h = cmmHooks();
    return h && h->inputFormat ? h->inputFormat(&processing) : 0u;
}

unsigned cmmOutputFormat(const CMM::cProcessing& processing)
{
    const CmmHooks* h = cmmHooks();
    return h && h->outputFormat ? h->outputFormat(&processing) : 0u;
}

int cmmFormatPixelBytes(unsigned code)
{
    const int sample = int(code & 7u);
    return int(((code >> 3) & 15u) + ((code >> 7) & 7u)) * (sample == 0 ? 4 : sample);
}

std::uint32_t profileColorSpace(const CMM::ProfilePtr& profile)
{
    const CmmHooks* h = cmmHooks();
    return profile && h && h->profileColorSpace ? h->profileColorSpace(profile.get()) : 0u;
}

void pixelFormatFromCmmFormat(PixelFormat& out, unsigned code)
{
    out.clear();
    if (code & 0x2000u) {
        qCCritical(logCategoryCmm, "CMM Flavor in color format not supported\n");
        return;
    }
    int type = 0;
    switch (code & 7u) {
    case 0: type = -3; break;
    case 1: type = -1; break;
    case 2: type = -2; break;
    default: return;
    }
    unsigned mask = 0;
    switch ((code >> 16) & 0x1fu) {
    case 4: mask = 0xe00u; break;
    case 5: mask = 0x2u; break;
    case 6: mask = 0x1cu; break;
    case 8: mask = 0x1e0u; break;
    default: break;
    }
    if (mask && ((code >> 7) & 7u) == 1u)
        mask |= 1u << ChannelAlpha;
    const PixelFormat canonical(mask, type);
    if (canonical.count == 0 || !(code & 0xc00u)) {
        out = canonical;
        return;
    }
    PixelFormat::Entry list[PixelFormat::MaxEntries + 1];
    const int n = canonical.count;
    std::copy(canonical.entries, canonical.entries + n, list);
    if (code & 0x800u)
        std::rotate(list, list + n - 1, list + n);
    if (code & 0x400u)
        std::reverse(list, list + n);
    list[n] = {-1, 0};
    out.assign(list);
}

PixelFormat pixelFormatFromCmmFormat(unsigned code)
{
    PixelFormat f;
    pixelFormatFromCmmFormat(f, code);
    return f;
}

} // namespace Qorva::DataStorage
