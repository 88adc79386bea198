#include "cmm/CMMProcessing.h"

#include "cmm/cDefCMMProcessing.h"
#include "cmm/cManagerCMM_Profile.h"
#include "cmm/tDefCMMProcessing.h"

namespace Qorva::DataStorage {

using CMM::cProcessing;
using CMM::cProfile;
using CMM::cXForm;

namespace {

// The canonical code of a code: space, the space's colour count, one extra channel or none, bytes.
uint32_t canonicalCode(uint32_t code)
{
    const CMM::cColorFormat f(code);
    const int colours = f.space() == 5 ? 1 : (f.space() == 8 ? 4 : 3);
    return (uint32_t(f.space()) << 16) | (uint32_t(colours) << 3) | (f.extraChannels() == 1 ? 0x80u : 0u) | f.bytes();
}

bool familySpace(uint32_t code)
{
    const int s = CMM::cColorFormat(code).space();
    return s == 4 || s == 5 || s == 6 || s == 8;
}

} // namespace

cProcessing::ptr_t createCMMProcessing(const cXForm::ptr_t& transform)
{
    if (!transform || !transform->isValid()) {
        qCCritical(CMM::lcCMM, "XForm not valid\n");
        return {};
    }
    const uint32_t in = transform->inputFormat, out = transform->outputFormat;
    if ((in | out) & 0x3000) {
        qCCritical(CMM::lcCMM, "Pixel format not supported\n");
        return {};
    }
    if (!((in | out) & 0xc00) && familySpace(in) && familySpace(out)) {
        const uint32_t bi = in & 7, bo = out & 7;
        const uint32_t S = canonicalCode(in), D = canonicalCode(out);
        if (bi == 0 && bo == 0)
            return createFloatMember(S, D, transform);
        if ((bi == 1 || bi == 2) && (bo == 1 || bo == 2))
            return createIntegerMember(S, D, transform);
    }
    return cProcessing::ptr_t(new cDefCMMProcessing(transform));
}

cProcessing::ptr_t getCMMProcessing(const PixelFormat& src, cProfile::ptr_t srcProfile, const PixelFormat& dst,
    cProfile::ptr_t dstProfile, sXFormSettings settings)
{
    const int srcModel = ColorModelOfChannels(src.channelMask());
    const int dstModel = ColorModelOfChannels(dst.channelMask());
    if (srcProfile == dstProfile && srcModel == dstModel)
        return {};
    cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
    if (!srcProfile && srcModel != 0)
        srcProfile = registry->getProfile(registry->workingProfileName(srcModel));
    if (!dstProfile && dstModel != 0)
        dstProfile = registry->getProfile(registry->workingProfileName(dstModel));
    if ((srcProfile == dstProfile && srcModel == dstModel) || !srcProfile || !dstProfile)
        return {};
    const uint32_t srcCode = src.cmmFormat(), dstCode = dst.cmmFormat();
    if (!srcCode || !dstCode)
        return {};
    const cXForm::ptr_t transform
        = registry->xformManager()->getXForm(srcProfile, srcCode, dstProfile, dstCode, std::move(settings));
    if (!transform || !transform->isValid())
        return {};
    return createCMMProcessing(transform);
}

} // namespace Qorva::DataStorage
