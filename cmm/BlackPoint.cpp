// Black point of a profile: its darkest device colour through a transform to Lab.
#include "cmm/Adaptation.h"
#include "cmm/cInternalProcessing.h"
#include "cmm/cXForm.h"

#include <algorithm>

namespace Qorva::CMM {

namespace {
constexpr sCIEXYZ kV4PerceptualBlack { 0.00336f, 0.0034731f, 0.00287f };

sCIEXYZ blackFromLab(float L, const cProfile* profile, bool d50Adapted)
{
    const sCIEXYZ xyz = labToXYZ({ std::min(L, 50.0f), 0.0f, 0.0f });
    if (d50Adapted)
        return xyz;
    sCIEXYZ adapted = xyz;
    adaptXYZ(adapted, kD50, profile->mediaWhitePoint, xyz);
    return adapted;
}
} // namespace

bool blackPointFromColorant(sCIEXYZ& result, const cProfile* profile, int32_t intent, bool d50Adapted, const cProfile* lab)
{
    result = { 0, 0, 0 };
    const uint16_t* black = nullptr;
    const int n = endPointsOfSpace(profile->colorSpace, nullptr, &black);
    if (!profile->IsIntentSupported(intent, 0) || n <= 0)
        return false;
    const uint32_t device = uint32_t(n << 3) | 2;
    const cXForm t(profile, device, lab, 0x40018, intent, cXForm::NoPrecalc, nullptr, 3);
    if (!t.isValid())
        return false;
    cInternalProcessing p(&t, device, 0x40018);
    float labValue[3] = {};
    p.process(black, labValue, 1);
    result = blackFromLab(labValue[0], profile, d50Adapted || intent == 3);
    return true;
}

bool blackPointFromPerceptualBlack(sCIEXYZ& result, const cProfile* profile, bool d50Adapted, const cProfile* lab)
{
    result = { 0, 0, 0 };
    if (!profile->IsIntentSupported(0, 0))
        return false;
    const cXForm toDevice(lab, 0x40018, profile, 0x80022, 0, cXForm::NoPrecalc, nullptr, 3);
    const cXForm toLab(profile, 0x80022, lab, 0x40018, 1, cXForm::NoPrecalc, nullptr, 3);
    if (!toDevice.isValid() || !toLab.isValid())
        return false;
    const float labBlack[3] = { 0, 0, 0 };
    uint16_t cmyk[4] = {};
    float labValue[3] = {};
    cInternalProcessing(&toDevice, 0x40018, 0x80022).process(labBlack, cmyk, 1);
    cInternalProcessing(&toLab, 0x80022, 0x40018).process(cmyk, labValue, 1);
    result = blackFromLab(labValue[0], profile, d50Adapted);
    return true;
}

bool detectBlackPoint(sCIEXYZ& result, const cProfile* profile, int32_t intent, bool d50Adapted, const cProfile* lab)
{
    if (profile->isV4() && (intent == 0 || intent == 2)) {
        if (profile->IsMatrixShaper())
            return blackPointFromColorant(result, profile, 1, d50Adapted, lab);
        result = kV4PerceptualBlack;
        if (!d50Adapted)
            adaptXYZ(result, kD50, profile->mediaWhitePoint, kV4PerceptualBlack);
        return true;
    }
    if (intent == 1 && profile->deviceClass == iccSig("prtr") && profile->colorSpace == iccSig("CMYK"))
        return blackPointFromPerceptualBlack(result, profile, d50Adapted, lab);
    return blackPointFromColorant(result, profile, intent, d50Adapted, lab);
}

} // namespace Qorva::CMM
