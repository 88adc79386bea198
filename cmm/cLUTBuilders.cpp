// Tables no profile tag holds: gamut check, soft proof and prelinearization curves.
#include "cmm/cInternalProcessing.h"
#include "cmm/cLUT.h"
#include "cmm/cXForm.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Qorva::CMM {

namespace {

struct sGamutChain {
    cProcessing* input = nullptr;
    cProcessing* forward = nullptr;
    cProcessing* reverse = nullptr;
    float threshold = 1.0f;
};

int gamutSampler(const uint16_t* in, uint16_t* out, void* data)
{
    const auto* c = static_cast<sGamutChain*>(data);
    uint16_t lab[16] = {}, proof[16] = {}, check[16] = {}, proof2[16] = {}, check2[16] = {};
    if (c->input)
        c->input->process(in, lab, 1);
    else
        std::copy(in, in + 3, lab);
    c->forward->process(lab, proof, 1);
    c->reverse->process(proof, check, 1);
    c->forward->process(check, proof2, 1);
    c->reverse->process(proof2, check2, 1);
    if (check[0] == 0xFFFF && check[1] == 0xFFFF && check[2] == 0xFFFF) {
        out[0] = 0xFF00;
        return 1;
    }
    const float dE1 = deltaE(decodeLab16(lab), decodeLab16(check));
    const float dE2 = deltaE(decodeLab16(check), decodeLab16(check2));
    out[0] = gamutValue(dE1, dE2, c->threshold);
    return 1;
}

int softProofSampler(const uint16_t* in, uint16_t* out, void* data)
{
    auto* c = static_cast<sGamutChain*>(data);
    uint16_t proof[16] = {};
    c->forward->process(in, proof, 1);
    c->reverse->process(proof, out, 1);
    return 1;
}

bool almostLinear(const sCurve& c)
{
    for (size_t j = 5; j < c.table.size(); ++j) {
        const int want = roundToWord(float(j) * 65535.0f / 4095.0f);
        if (std::abs(int(c.table[j]) - want) > 0x300)
            return false;
    }
    return true;
}

} // namespace

uint16_t gamutValue(float dE1, float dE2, float T)
{
    if (dE1 < T && dE2 != T)
        return 0;
    if (dE1 > T && dE2 < T)
        return roundToWord(dE1 - T);
    const float ratio = std::fabs(dE2) <= 1e-6f ? dE1 : dE1 / dE2;
    return ratio > T ? roundToWord(ratio - T) : 0;
}

void cLUT::BuildGamutCheck(const cProfile* input, const cProfile* gamut, int32_t intent, const cProfile* lab)
{
    const int n = channelsOfSpace(gamut->colorSpace);
    const uint32_t device = uint32_t(n << 3) | 2;
    const cXForm forward(lab, 0x4001A, gamut, device, 1, cXForm::NoPrecalc, nullptr, 3);
    const cXForm reverse(gamut, device, lab, 0x4001A, 1, cXForm::NoPrecalc, nullptr, 3);
    if (!forward.isValid() || !reverse.isValid()) {
        cLUT empty;
        Swap(empty);
        return;
    }
    int32_t points = 53, inputsCount = 3;
    uint32_t inputDevice = device;
    std::unique_ptr<cXForm> toLab;
    if (input) {
        // The table is looked up with the transform's input values, so it takes the input profile's
        // channels (and their grid size), not the gamut profile's.
        inputsCount = channelsOfSpace(input->colorSpace);
        points = gridPointsOf(input->colorSpace, cXForm::HighResPrecalc);
        inputDevice = uint32_t(inputsCount << 3) | 2;
        toLab = std::make_unique<cXForm>(input, inputDevice, lab, 0x4001A, intent, cXForm::NoPrecalc, nullptr, 3);
    }
    if (!canInterpolate(inputsCount)) {
        cLUT empty;
        Swap(empty);
        return;
    }
    cLUT table(points, inputsCount, 1, false);
    if (!input) {
        sCurve curves[3];
        buildLabPrelinearization(curves);
        table.SetCurves(1, curves);
    }
    Swap(table);
    cInternalProcessing pForward(&forward, 0x4001A, device), pReverse(&reverse, device, 0x4001A);
    std::unique_ptr<cInternalProcessing> pInput;
    if (toLab && toLab->isValid())
        pInput = std::make_unique<cInternalProcessing>(toLab.get(), inputDevice, 0x4001A);
    sGamutChain chain { pInput.get(), &pForward, &pReverse,
        (gamut->IsIntentSupported(intent, 0) || gamut->IsIntentSupported(intent, 1)) ? 5.0f : 1.0f };
    Sample(gamutSampler, &chain, flags & 0x000A);
}

void cLUT::BuildSoftProof(const cProfile* proof, int32_t intent, const cProfile* lab)
{
    if (intent == 3)
        intent = 1;
    const cXForm forward(lab, 0x4001A, proof, 0x22, intent, cXForm::NoPrecalc, nullptr, 3);
    const cXForm reverse(proof, 0x22, lab, 0x4001A, 1, cXForm::NoPrecalc, nullptr, 3);
    if (!forward.isValid() || !reverse.isValid()) {
        cLUT empty;
        Swap(empty);
        return;
    }
    cLUT table(33, 3, 3, false);
    sCurve curves[3];
    buildLabPrelinearization(curves);
    table.SetCurves(1, curves);
    Swap(table);
    cInternalProcessing pForward(&forward, 0x4001A, 0x22), pReverse(&reverse, 0x22, 0x4001A);
    sGamutChain chain { nullptr, &pForward, &pReverse, 0 };
    Sample(softProofSampler, &chain, flags & 0x000A);
}

void cLUT::BuildPrelinearization(cProcessing* const* chain, int32_t count)
{
    if (count <= 0 || !chain[0]->transform() || !chain[count - 1]->transform())
        return;
    const uint32_t entry = chain[0]->transform()->inputSpace;
    const uint32_t exit = chain[count - 1]->transform()->outputSpace;
    if (entry == iccSig("Lab ") && exit != iccSig("Lab ")) {
        if (inputs == 3) {
            sCurve curves[3];
            buildLabPrelinearization(curves);
            SetCurves(1, curves);
        }
        return;
    }
    auto grayOrRgb = [](uint32_t s) { return s == iccSig("GRAY") || s == iccSig("RGB "); };
    if (!grayOrRgb(entry) || !grayOrRgb(exit) || inputs < 1 || inputs > 16)
        return;
    sCurve curves[16];
    for (int32_t t = 0; t < inputs; ++t)
        curves[t].table.resize(4096);
    for (int i = 0; i < 4096; ++i) {
        uint16_t buffer[16] = {}, next[16] = {};
        const uint16_t v = uint16_t(roundHalfAway(float(i) * 65535.0f / 4095.0f));
        uint16_t in[16];
        std::fill(in, in + 16, v);
        chain[0]->process(in, buffer, 1);
        for (int32_t k = 1; k < count; ++k) {
            chain[k]->process(buffer, next, 1);
            std::copy(next, next + 16, buffer);
        }
        for (int32_t t = 0; t < inputs; ++t)
            curves[t].table[size_t(i)] = buffer[t];
    }
    for (int32_t t = 0; t < inputs; ++t)
        if (almostLinear(curves[t]) || !curves[t].isMonotonic() || !curves[t].hasFullRange())
            return;
    for (int32_t t = 0; t < inputs; ++t)
        curves[t].straightenStart();
    SetCurves(1, curves);
}

} // namespace Qorva::CMM
