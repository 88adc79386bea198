// Reads arbitrary bytes as an ICC profile; a profile that loads is written back, read again and used
// for a transform, so that every reader, the writer and the stage builders see hostile tables.
#include "cmm/cInternalProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>

using namespace Qorva::CMM;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("lib.cmm.critical=false\nlib.cmm.debug=false"));
        return true;
    }();
    (void)quiet;
    if (size > (1u << 22))
        return 0;
    cProfile::ptr_t p(new cProfile);
    if (!p->loadFromMemory(data, int32_t(size)))
        return 0;
    QBuffer buffer;
    if (p->save(&buffer)) {
        cProfile::ptr_t again(new cProfile);
        again->loadFromMemory(buffer.data().constData(), buffer.data().size());
    }
    if (p->deviceClass == iccSig("nmcl") || p->deviceClass == iccSig("link"))
        return 0;
    const cProfile::ptr_t srgb = createSRGBProfile();
    const int n = channelsOfSpace(p->colorSpace);
    if (n > 15)
        return 0;
    const uint32_t device = uint32_t(n << 3) | 2;
    for (uint32_t flags : { uint32_t(cXForm::NoPrecalc), uint32_t(cXForm::LowResPrecalc) }) {
        const cXForm t(p.get(), device, srgb.get(), 0x1a, 0, flags, nullptr, 3);
        if (!t.isValid())
            continue;
        uint16_t in[16] = { 0, 0x4000, 0x8000, 0xC000, 0xFFFF }, out[16] = {};
        cInternalProcessing(&t, device, 0x1a).process(in, out, 1);
    }
    // As the output side too.
    const cXForm back(srgb.get(), 0x1a, p.get(), device, 1, cXForm::NoPrecalc, nullptr, 3);
    if (back.isValid()) {
        uint16_t in[16] = { 0x1000, 0x8000, 0xF000 }, out[16] = {};
        cInternalProcessing(&back, 0x1a, device).process(in, out, 1);
    }
    return 0;
}
