#pragma once

#include "storage/core/CmmBridge.h"

#include <atomic>
#include <cstdint>

// A stand-in colour engine for tests: profiles carry a colour-space signature; every processor
// converts 8-bit RGB (code 0x60019) into 8-bit RGB by inverting each sample.
namespace FakeColourEngine {

struct Profile
{
    std::uint32_t space;
    std::atomic<int> refs{0};
};

struct Processing
{
    unsigned in = 0x60019u;
    unsigned out = 0x60019u;
    std::atomic<int> refs{1};
};

inline std::atomic<int> liveProcessors{0};

inline const Qorva::DataStorage::CmmHooks& hooks()
{
    using namespace Qorva;
    static const DataStorage::CmmHooks h = [] {
        DataStorage::CmmHooks k;
        k.retainProfile = [](const CMM::cProfile* p) { ++reinterpret_cast<Profile*>(const_cast<CMM::cProfile*>(p))->refs; };
        k.releaseProfile = [](const CMM::cProfile* p) { --reinterpret_cast<Profile*>(const_cast<CMM::cProfile*>(p))->refs; };
        k.profileColorSpace = [](const CMM::cProfile* p) { return reinterpret_cast<const Profile*>(p)->space; };
        k.retainProcessing = [](const CMM::cProcessing* p) {
            ++reinterpret_cast<Processing*>(const_cast<CMM::cProcessing*>(p))->refs;
        };
        k.releaseProcessing = [](const CMM::cProcessing* p) {
            auto* q = reinterpret_cast<Processing*>(const_cast<CMM::cProcessing*>(p));
            if (--q->refs == 0) {
                delete q;
                --liveProcessors;
            }
        };
        k.makeProcessing = [](const DataStorage::PixelFormat&, const CMM::cProfile*, const DataStorage::PixelFormat&,
                              const CMM::cProfile*, const DataStorage::sXFormSettings&) {
            ++liveProcessors;
            return reinterpret_cast<CMM::cProcessing*>(new Processing);
        };
        k.process = [](const CMM::cProcessing*, const void* src, void* dst, int count) {
            const auto* s = static_cast<const unsigned char*>(src);
            auto* d = static_cast<unsigned char*>(dst);
            for (int i = 0; i < 3 * count; ++i)
                d[i] = static_cast<unsigned char>(255 - s[i]);
        };
        k.inputFormat = [](const CMM::cProcessing* p) { return reinterpret_cast<const Processing*>(p)->in; };
        k.outputFormat = [](const CMM::cProcessing* p) { return reinterpret_cast<const Processing*>(p)->out; };
        return k;
    }();
    return h;
}

inline Qorva::CMM::ProfilePtr profile(Profile& p)
{
    return Qorva::CMM::ProfilePtr(reinterpret_cast<Qorva::CMM::cProfile*>(&p));
}

// Installs the engine for one scope.
struct Installed
{
    Installed() { Qorva::DataStorage::setCmmHooks(&hooks()); }
    ~Installed() { Qorva::DataStorage::setCmmHooks(nullptr); }
};

} // namespace FakeColourEngine
