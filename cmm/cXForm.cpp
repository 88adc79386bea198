#include "cmm/cXForm.h"

#include "cmm/Adaptation.h"
#include "cmm/ColorFormat.h"
#include "cmm/cInternalProcessing.h"

#include <algorithm>
#include <cmath>

namespace Qorva::CMM {

namespace {

constexpr uint16_t kZeroWhite[4] = { 0, 0, 0, 0 };
constexpr uint32_t kSpaceBits = ColorFormatBits::SpaceMask;

uint32_t format16(int channels) { return uint32_t((channels & 15) * 8 + 2); }

void evalInputLUT(const cXForm& t, const uint16_t* in, uint16_t* out) { t.inputLUT.Evaluate(in, out); }
void evalOutputLUT(const cXForm& t, const uint16_t* in, uint16_t* out) { t.outputLUT.Evaluate(in, out); }
void evalInputShaper(const cXForm& t, const uint16_t* in, uint16_t* out) { t.inputShaper.Evaluate(in, out); }
void evalOutputShaper(const cXForm& t, const uint16_t* in, uint16_t* out) { t.outputShaper.Evaluate(in, out); }
void evalLinkShaper(const cXForm& t, const uint16_t* in, uint16_t* out) { t.linkShaper.Evaluate(in, out); }

void alarm(uint16_t* out)
{
    out[0] = out[1] = out[2] = 0x8FFF;
    out[3] = 0;
}

bool allWhite(const uint16_t* v) { return v[0] == 0xFFFF && v[1] == 0xFFFF && v[2] == 0xFFFF; }

void writeWhite(const cXForm& t, uint16_t* out)
{
    const uint16_t* w = t.outputWhite ? t.outputWhite : kZeroWhite;
    std::copy(w, w + 4, out);
}

void evalStageChain(const cXForm& t, const uint16_t* in, uint16_t* out)
{
    uint16_t p[16] = {}, q[16] = {}, r[16] = {};
    t.inputStage(t, in, p);
    if (t.pcsStage1.evaluate) {
        t.pcsStage1.Evaluate(p, q);
        if (allWhite(q)) {
            writeWhite(t, out);
            return;
        }
    } else {
        std::copy(p, p + 3, q);
    }
    if (t.proofGamutLUT.isUsable()) {
        uint16_t g[16] = {};
        t.proofGamutLUT.Evaluate(q, g);
        if (g[0] >= 1) {
            alarm(out);
            return;
        }
    }
    if (t.proofPreviewLUT.isUsable()) {
        uint16_t v[16] = {};
        t.proofPreviewLUT.Evaluate(q, v);
        std::copy(v, v + 3, q);
    }
    if (t.pcsStage2.evaluate) {
        if (allWhite(q)) {
            writeWhite(t, out);
            return;
        }
        t.pcsStage2.Evaluate(q, r);
    } else {
        std::copy(q, q + 3, r);
    }
    t.outputStage(t, r, out);
}

void evalTable(const cXForm& t, const uint16_t* in, uint16_t* out) { t.precalcLUT.Evaluate(in, out); }
void evalTrilinear(const cXForm& t, const uint16_t* in, uint16_t* out)
{
    interpTrilinear(t.precalcLUT.interp, in, out, t.precalcLUT.table.data());
}
void evalTetrahedral(const cXForm& t, const uint16_t* in, uint16_t* out)
{
    interpTetrahedral(t.precalcLUT.interp, in, out, t.precalcLUT.table.data());
}
} // namespace

bool cXForm::evaluatesByTetrahedralTable() const
{
    return evaluate == evalTetrahedral && precalcLUT.interp.inputs == 3 && precalcLUT.interp.outputs == 3;
}

namespace {

void evalGamutThenTable(const cXForm& t, const uint16_t* in, uint16_t* out)
{
    uint16_t g[16] = {};
    t.gamutLUT.Evaluate(in, g);
    if (g[0] != 0) {
        alarm(out);
        return;
    }
    evalTable(t, in, out);
}

const uint16_t* whiteOf(uint32_t space)
{
    const uint16_t* white = nullptr;
    return endPointsOfSpace(space, &white) > 0 ? white : kZeroWhite;
}

bool formatSpaceMismatch(uint32_t format, uint32_t space)
{
    return (format & kSpaceBits) && int((format & kSpaceBits) >> 16) != colorSpaceCode(space);
}

// A table fits a side when its channel counts are those of the spaces it joins.
bool fits(const cLUT& lut, int inputs, int outputs)
{
    return lut.isUsable() && lut.inputs == inputs && lut.outputs == outputs;
}

int transformSampler(const uint16_t* in, uint16_t* out, void* data)
{
    static_cast<cProcessing*>(data)->process(in, out, 1);
    return 1;
}

struct ChainData {
    cProcessing* const* list;
    int count;
};

int chainSampler(const uint16_t* in, uint16_t* out, void* data)
{
    const auto* chain = static_cast<ChainData*>(data);
    chain->list[0]->process(in, out, 1);
    for (int i = 1; i < chain->count; ++i)
        chain->list[i]->process(out, out, 1);
    return 1;
}

struct sBlackPreservation {
    cInternalProcessing* cmykToCmyk = nullptr;
    cInternalProcessing* inputToLab = nullptr;
    sCurve blackCurve;
    cLUT outputA2B;
    cInternalProcessing* outputRoundTrip = nullptr;
    int32_t maxTAC = 0;
};

int tacSampler(const uint16_t* in, uint16_t*, void* data)
{
    auto* bp = static_cast<sBlackPreservation*>(data);
    uint16_t out[16] = {};
    bp->outputRoundTrip->process(in, out, 1);
    const int32_t sum = int32_t(out[0]) + out[1] + out[2] + out[3];
    bp->maxTAC = std::max(bp->maxTAC, sum);
    return 1;
}

uint16_t blackOf(const sBlackPreservation& bp, uint16_t k)
{
    return lerpCurve16(bp.blackCurve.curveParams(), k, bp.blackCurve.table.data());
}

int blackInkSampler(const uint16_t* in, uint16_t* out, void* data)
{
    auto* bp = static_cast<sBlackPreservation*>(data);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = blackOf(*bp, in[3]);
        return 1;
    }
    bp->cmykToCmyk->process(in, out, 1);
    return 1;
}

int blackPlaneSampler(const uint16_t* in, uint16_t* out, void* data)
{
    auto* bp = static_cast<sBlackPreservation*>(data);
    const uint16_t Kt = blackOf(*bp, in[3]);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = Kt;
        return 1;
    }
    bp->cmykToCmyk->process(in, out, 1);
    if (out[3] == Kt)
        return 1;
    uint16_t lab[16] = {};
    bp->inputToLab->process(in, lab, 1);
    const uint16_t target[4] = { lab[0], lab[1], lab[2], Kt };
    uint16_t hint[4] = { out[0], out[1], out[2], out[3] };
    uint16_t solved[4] = { out[0], out[1], out[2], Kt };
    bp->outputA2B.EvalReverse(target, solved, hint);
    std::copy(solved, solved + 4, out);
    const float s = float(out[0]) + float(out[1]) + float(out[2]);
    const float t = s + float(out[3]);
    if (t > float(bp->maxTAC) && s > 0) {
        const float ratio = std::max(0.0f, 1.0f - (t - float(bp->maxTAC)) / s);
        for (int c = 0; c < 3; ++c)
            out[c] = roundToWord(float(out[c]) * ratio);
    }
    return 1;
}

} // namespace

float cXForm::defaultAdaptationState() { return 0.0f; }

cXForm::cXForm() : adaptationState(defaultAdaptationState()) { }

cXForm::cXForm(const cXForm& o)
    : RefCounted<MultiThreadedLocks>()
    , flags(o.flags)
    , inputFormat(o.inputFormat)
    , outputFormat(o.outputFormat)
    , inputIsV4(o.inputIsV4)
    , outputIsV4(o.outputIsV4)
    , intent(o.intent)
    , proofIntent(o.proofIntent)
    , outputWhite(o.outputWhite)
    , inputSpace(o.inputSpace)
    , outputSpace(o.outputSpace)
    , evaluate(o.evaluate)
    , inputStage(o.inputStage)
    , pcsStage1(o.pcsStage1)
    , pcsStage2(o.pcsStage2)
    , outputStage(o.outputStage)
    , inputLUT(o.inputLUT)
    , outputLUT(o.outputLUT)
    , proofGamutLUT(o.proofGamutLUT)
    , proofPreviewLUT(o.proofPreviewLUT)
    , precalcLUT(o.precalcLUT)
    , gamutLUT(o.gamutLUT)
    , inputShaper(o.inputShaper)
    , outputShaper(o.outputShaper)
    , linkShaper(o.linkShaper)
    , inputPCS(o.inputPCS)
    , proofPCS(o.proofPCS)
    , outputPCS(o.outputPCS)
    , adaptationState(o.adaptationState)
    , m_hasProof(o.m_hasProof)
{
}

cXForm::~cXForm() { evaluate = nullptr; }

void cXForm::Swap(cXForm& o)
{
    std::swap(flags, o.flags);
    std::swap(inputFormat, o.inputFormat);
    std::swap(outputFormat, o.outputFormat);
    std::swap(inputIsV4, o.inputIsV4);
    std::swap(outputIsV4, o.outputIsV4);
    std::swap(intent, o.intent);
    std::swap(proofIntent, o.proofIntent);
    std::swap(outputWhite, o.outputWhite);
    std::swap(inputSpace, o.inputSpace);
    std::swap(outputSpace, o.outputSpace);
    std::swap(evaluate, o.evaluate);
    std::swap(inputStage, o.inputStage);
    pcsStage1.swap(o.pcsStage1);
    pcsStage2.swap(o.pcsStage2);
    std::swap(outputStage, o.outputStage);
    inputLUT.Swap(o.inputLUT);
    outputLUT.Swap(o.outputLUT);
    proofGamutLUT.Swap(o.proofGamutLUT);
    proofPreviewLUT.Swap(o.proofPreviewLUT);
    precalcLUT.Swap(o.precalcLUT);
    gamutLUT.Swap(o.gamutLUT);
    inputShaper.swap(o.inputShaper);
    outputShaper.swap(o.outputShaper);
    linkShaper.swap(o.linkShaper);
    std::swap(inputPCS, o.inputPCS);
    std::swap(proofPCS, o.proofPCS);
    std::swap(outputPCS, o.outputPCS);
    std::swap(adaptationState, o.adaptationState);
    std::swap(m_hasProof, o.m_hasProof);
}

int32_t gridPointsOf(uint32_t space, uint32_t flags)
{
    const int n = channelsOfSpace(space);
    if (flags & cXForm::HighResPrecalc)
        return n >= 5 ? 7 : (n == 4 ? 23 : 49);
    if (flags & cXForm::LowResPrecalc)
        return n >= 5 ? 6 : (n == 4 ? 17 : (n == 1 ? 33 : 17));
    return n >= 5 ? 7 : (n == 4 ? 17 : 33);
}

cXForm::cXForm(const cProfile* input, uint32_t inFmt, const cProfile* output, uint32_t outFmt, int32_t intent_,
    uint32_t flags_, const cProfile* proof, int32_t proofIntent_)
    : cXForm()
{
    flags = flags_;
    inputFormat = inFmt;
    outputFormat = outFmt;
    intent = intent_;
    proofIntent = proofIntent_;
    if (uint32_t(intent) > 3 || uint32_t(proofIntent) > 3)
        qFatal("CreateTransform: intent mismatch\n");
    if (!input)
        qFatal("Input profile cannot be nullptr!\n");
    if (input->deviceClass == iccSig("nmcl")) {
        qCCritical(lcCMM, "Named color not supported\n");
        return;
    }
    if (input->deviceClass == iccSig("link")) {
        if (formatSpaceMismatch(inputFormat, input->colorSpace)) {
            qCCritical(lcCMM, "Device link is operating on wrong colorspace on input\n");
            return;
        }
        if (formatSpaceMismatch(outputFormat, input->pcs)) {
            qCCritical(lcCMM, "Device link is operating on wrong colorspace on output\n");
            return;
        }
        if (proof)
            qCCritical(lcCMM, "Proofing not supported on device link transforms\n");
        if (output)
            qCCritical(lcCMM, "Output Profile profile should be nullptr, since this is a device-link transform\n");
        const cLUT* link = input->tagValue<cLUT>(iccSig("A2B0"));
        if (!link || !fits(*link, channelsOfSpace(input->colorSpace), channelsOfSpace(input->pcs))) {
            qCCritical(lcCMM, "Noncompliant device-link profile\n");
            return;
        }
        precalcLUT = *link;
        inputPCS = proofPCS = outputPCS = -1;
        ChooseEvaluator();
        inputSpace = input->colorSpace;
        outputSpace = input->pcs;
        if (inputSpace == iccSig("RGB ") || inputSpace == iccSig("CMY "))
            precalcLUT.SetTetrahedral(true);
        return;
    }
    if (formatSpaceMismatch(inputFormat, input->colorSpace)) {
        qCCritical(lcCMM, "Input profile is operating on wrong colorspace\n");
        return;
    }
    inputSpace = input->colorSpace;
    if (!output)
        qFatal("Output profile cannot be null!\n");
    if (output->deviceClass == iccSig("nmcl")) {
        qCCritical(lcCMM, "Named color profiles are not supported as output\n");
        return;
    }
    if (formatSpaceMismatch(outputFormat, output->colorSpace)) {
        qCCritical(lcCMM, "Output profile is operating on wrong colorspace\n");
        return;
    }
    outputSpace = output->colorSpace;
    outputWhite = whiteOf(outputSpace);
    inputIsV4 = input->isV4();
    outputIsV4 = output->isV4();
    inputPCS = input->PCSCode();
    outputPCS = output->PCSCode();

    // Tag choice.
    uint32_t inputTag = intentTag(0, intent);
    if (!input->HasTag(inputTag))
        inputTag = intent == 0 ? 0 : (input->HasTag(iccSig("A2B0")) ? iccSig("A2B0") : 0);
    uint32_t outputTag = intentTag(1, intent);
    const sCIExyY d50 = xyzToxyY(kD50);
    const cProfile::ptr_t lab = createLabProfile(&d50);
    if (proof)
        SetupProofing(proof, outputTag, lab.get());
    m_hasProof = proof != nullptr;
    if (flags & IgnoreOutputLUT) {
        outputTag = 0;
    } else if (!output->HasTag(outputTag)) {
        if (output->deviceClass == iccSig("abst"))
            outputTag = output->HasTag(iccSig("B2A0")) ? iccSig("B2A0") : iccSig("A2B0");
        else
            outputTag = iccSig("B2A0");
        if (!output->HasTag(outputTag))
            outputTag = 0;
    }
    if (flags & IgnoreInputLUT)
        inputTag = 0;

    evaluate = evalStageChain;
    if (!BuildStages(input, inputTag, output, outputTag, proof)) {
        evaluate = nullptr;
        return;
    }
    BuildPCSStages(input, output, proof, lab.get(), flags & BlackPointCompensation);
    if (flags & NoPrecalc)
        return;

    cLUT T;
    if (inputSpace == iccSig("CMYK") && outputSpace == iccSig("CMYK") && (flags & (PreserveBlackInk | PreserveBlackPlane)))
        BuildBlackPreservation(T, input, output, lab.get(), flags);
    if (!T.isUsable())
        Precalculate(T, flags);
    if (proof && (flags & GamutCheck))
        gamutLUT.BuildGamutCheck(input, proof, intent, lab.get());
    if (T.isUsable()) {
        if (inputSpace == iccSig("RGB ") || inputSpace == iccSig("CMY "))
            T.SetTetrahedral(true);
        precalcLUT.Swap(T);
        if (intent != 3 && !(flags & NoWhiteFix))
            FixWhite();
        ChooseEvaluator();
    } else {
        evaluate = nullptr;
        qCCritical(lcCMM, "Cannot precalculate %d->%d channels transform!\n", cColorFormat(inputFormat).colorChannels(),
            cColorFormat(outputFormat).colorChannels());
    }
}

cXForm::cXForm(const std::vector<const cProfile*>& profiles, uint32_t inFmt, uint32_t outFmt, int32_t intent_,
    uint32_t flags_)
    : cXForm()
{
    inputFormat = inFmt;
    outputFormat = outFmt;
    intent = intent_;
    flags = flags_;
    proofIntent = 3;
    const size_t n = profiles.size();
    if (n < 2 || std::find(profiles.begin(), profiles.end(), nullptr) != profiles.end())
        return;
    auto display = [](const cProfile* p) {
        const uint32_t c = p->deviceClass;
        return c == iccSig("mntr") || c == iccSig("prtr") || c == iccSig("scnr") || c == iccSig("spac");
    };
    if (n == 2) {
        if (!display(profiles[0]) || !display(profiles[1]))
            return;
        cXForm t(profiles[0], inputFormat, profiles[1], outputFormat, intent, flags, nullptr, 3);
        Swap(t);
        return;
    }
    if (uint32_t(intent) > 3)
        qFatal("CreateTransform: intent mismatch\n");
    const cProfile* first = profiles.front();
    const cProfile* last = profiles.back();
    if (formatSpaceMismatch(inputFormat, first->colorSpace)) {
        qCCritical(lcCMM, "Input profile is operating on wrong colorspace\n");
        return;
    }
    inputSpace = first->colorSpace;
    if (formatSpaceMismatch(outputFormat, last->colorSpace)) {
        qCCritical(lcCMM, "Output profile is operating on wrong colorspace\n");
        return;
    }
    outputSpace = last->colorSpace;
    outputWhite = whiteOf(outputSpace);
    inputIsV4 = first->isV4();
    outputIsV4 = last->isV4();

    const cProfile::ptr_t xyz = createXYZProfile();
    const sCIExyY d50 = xyzToxyY(kD50);
    const cProfile::ptr_t lab = createLabProfile(&d50);
    std::vector<std::unique_ptr<cXForm>> steps;
    std::vector<std::unique_ptr<cInternalProcessing>> processings;
    const uint32_t stepFlags = flags | NoPrecalc;
    for (size_t i = 0; i + 1 < n; ++i) {
        const cProfile* a = profiles[i];
        const cProfile* b = profiles[i + 1];
        const cProfile* pcsProfile = a->pcs == iccSig("Lab ") ? lab.get() : xyz.get();
        const uint32_t aIn = format16(channelsOfSpace(a->colorSpace));
        const uint32_t aPcs = format16(channelsOfSpace(a->pcs));
        const uint32_t bIn = format16(channelsOfSpace(b->colorSpace));
        if (a->deviceClass == iccSig("link"))
            steps.push_back(std::make_unique<cXForm>(a, aIn, nullptr, aPcs, intent, stepFlags, nullptr, 3));
        else
            steps.push_back(std::make_unique<cXForm>(a, aIn, pcsProfile, aPcs, intent, stepFlags, nullptr, 3));
        processings.push_back(std::make_unique<cInternalProcessing>(steps.back().get(), aIn, aPcs));
        steps.push_back(std::make_unique<cXForm>(pcsProfile, aPcs, b, bIn, intent, stepFlags, nullptr, 3));
        processings.push_back(std::make_unique<cInternalProcessing>(steps.back().get(), aPcs, bIn));
    }
    for (const auto& s : steps)
        if (!s->isValid())
            return;
    std::vector<cProcessing*> chain;
    for (const auto& p : processings)
        chain.push_back(p.get());
    if (!canInterpolate(channelsOfSpace(inputSpace)))
        return;
    cLUT T(gridPointsOf(inputSpace, flags), channelsOfSpace(inputSpace), channelsOfSpace(outputSpace), false);
    if (!(flags & NoPrelinearization))
        T.BuildPrelinearization(chain.data(), int32_t(chain.size()));
    ChainData data { chain.data(), int(chain.size()) };
    if (!T.Sample(chainSampler, &data, T.flags & 0x000A))
        return;
    if (inputSpace == iccSig("RGB ") || inputSpace == iccSig("CMY "))
        T.SetTetrahedral(true);
    precalcLUT.Swap(T);
    if (!(flags & NoWhiteFix))
        FixWhite();
    ChooseEvaluator();
}

void cXForm::SetupProofing(const cProfile*& proof, uint32_t& outputTag, const cProfile* lab)
{
    if (flags & SoftProofing) {
        outputTag = intentTag(1, proofIntent);
        proofPCS = 1;
        proofPreviewLUT.BuildSoftProof(proof, intent, lab);
        if (!proofPreviewLUT.isUsable()) {
            uint32_t tag = intentTag(2, intent);
            if (!proof->HasTag(tag) && intent != 0)
                tag = iccSig("pre0");
            const cLUT* pre = proof->tagValue<cLUT>(tag);
            if (pre && fits(*pre, 3, 3)) {
                proofPreviewLUT = *pre;
                proofPCS = proof->PCSCode();
            } else {
                proof = nullptr;
                qCCritical(lcCMM, "Sorry, the proof profile has not previewing capabilities\n");
                return;
            }
        }
    }
    if ((flags & GamutCheck) && (flags & NoPrecalc) && proof) {
        proofPCS = 1;
        proofGamutLUT.BuildGamutCheck(nullptr, proof, intent, lab);
        if (!proofGamutLUT.isUsable()) {
            const cLUT* gamt = proof->tagValue<cLUT>(iccSig("gamt"));
            if (gamt && fits(*gamt, 3, 1))
                proofGamutLUT = *gamt;
            else
                qCCritical(lcCMM, "Sorry, the proof profile has not gamut checking capabilities\n");
        }
    }
}

bool cXForm::BuildStages(const cProfile* input, uint32_t inputTag, const cProfile* output, uint32_t outputTag,
    const cProfile* proof)
{
    if (!inputTag && !outputTag && !proof && intent != 3 && inputSpace == iccSig("RGB ") && outputSpace == iccSig("RGB ")
        && !(flags & BlackPointCompensation)) {
        evaluate = evalLinkShaper;
        linkShaper = input->SmeltShaper(*output);
        if (!linkShaper.evaluate) {
            qCCritical(lcCMM, "Unable to smelt shaper-matrix, required tags missing");
            return false;
        }
        inputPCS = outputPCS = 0;
        return true;
    }
    if (inputTag) {
        inputStage = evalInputLUT;
        const cLUT* lut = input->tagValue<cLUT>(inputTag);
        if (!lut || !fits(*lut, channelsOfSpace(inputSpace), 3)) {
            qCCritical(lcCMM, "Profile is unsuitable for input");
            return false;
        }
        inputLUT = *lut;
    } else {
        inputStage = evalInputShaper;
        inputShaper = input->BuildInputShaper();
        if (!inputShaper.evaluate) {
            qCCritical(lcCMM, "Profile is unsuitable for input");
            return false;
        }
        inputPCS = 0;
    }
    if (outputTag) {
        outputStage = evalOutputLUT;
        const cLUT* lut = output->tagValue<cLUT>(outputTag);
        if (!lut || !fits(*lut, 3, channelsOfSpace(outputSpace))) {
            qCCritical(lcCMM, "Profile is unsuitable for output");
            return false;
        }
        outputLUT = *lut;
        return true;
    }
    outputStage = evalOutputShaper;
    outputShaper = output->BuildOutputShaper();
    if (!outputShaper.evaluate) {
        qCCritical(lcCMM, "Profile is unsuitable for output");
        return false;
    }
    outputPCS = 0;
    return true;
}

namespace {
sPCSConversion::Side sideOf(const cProfile* p, int32_t phase, const sCIEXYZ& black)
{
    sPCSConversion::Side s;
    s.phase = phase;
    s.blackPoint = black;
    s.whitePoint = p->mediaWhitePoint;
    s.illuminant = p->illuminant;
    s.adaptation = p->ChromaticAdaptation();
    return s;
}
bool equalXYZ(const sCIEXYZ& a, const sCIEXYZ& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }
} // namespace

void cXForm::BuildPCSStages(const cProfile* input, const cProfile* output, const cProfile* proof, const cProfile* lab,
    bool bpc)
{
    const bool proofing = proof && (proofPreviewLUT.isUsable() || proofGamutLUT.isUsable());
    sCIEXYZ inBlack = input->mediaBlackPoint;
    if (!proofing) {
        sCIEXYZ outBlack = output->mediaBlackPoint;
        if ((intent == 0 || intent == 2) && (inputIsV4 || outputIsV4))
            bpc = true;
        if (intent == 3 || input->deviceClass == iccSig("link") || output->deviceClass == iccSig("link"))
            bpc = false;
        if (bpc) {
            detectBlackPoint(inBlack, input, intent, false, lab);
            detectBlackPoint(outBlack, output, intent, false, lab);
            if (equalXYZ(inBlack, outBlack))
                bpc = false;
        }
        pcsStage1 = sPCSConversion::Build(intent == 3, sideOf(input, inputPCS, inBlack), sideOf(output, outputPCS, outBlack),
            bpc, adaptationState);
        return;
    }
    sCIEXYZ proofBlack = proof->mediaBlackPoint;
    if (bpc) {
        detectBlackPoint(inBlack, input, intent, false, lab);
        detectBlackPoint(proofBlack, proof, intent, false, lab);
        if (equalXYZ(inBlack, proofBlack))
            bpc = false;
    }
    pcsStage1 = sPCSConversion::Build(intent == 3, sideOf(input, inputPCS, inBlack), sideOf(proof, proofPCS, proofBlack),
        bpc, adaptationState);
    pcsStage2 = sPCSConversion::Build(proofIntent == 3, sideOf(proof, proofPCS, proof->mediaBlackPoint),
        sideOf(output, outputPCS, output->mediaBlackPoint), false, 0.0f);
}

void cXForm::Precalculate(cLUT& table, uint32_t f)
{
    const int ni = channelsOfSpace(inputSpace), no = channelsOfSpace(outputSpace);
    if (!canInterpolate(ni)) {
        table = cLUT(); // no grid the engine could interpolate: the transform reports it cannot precalculate
        return;
    }
    cLUT T(gridPointsOf(inputSpace, f), ni, no, false);
    cInternalProcessing self(this, format16(ni), format16(no));
    if (!(f & NoPrelinearization)) {
        cProcessing* chain[1] = { &self };
        T.BuildPrelinearization(chain, 1);
    }
    if (!T.Sample(transformSampler, &self, T.flags & 0x000A))
        T = cLUT();
    table.Swap(T);
}

void buildKToLCurve(sCurve& curve, const cProfile* profile, int32_t n, int32_t intent, uint32_t flags, const cProfile* lab)
{
    const cXForm t(profile, 0x80022, lab, 0x4001a, intent, flags | cXForm::NoPrecalc, nullptr, 3);
    curve = sCurve();
    if (!t.isValid() || n < 2)
        return;
    curve.table.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint16_t in[16] = { 0, 0, 0, uint16_t(roundHalfAway(float(i) * 65535.0f / float(n - 1))) }, out[16] = {};
        t.Evaluate(in, out);
        curve.table[size_t(i)] = uint16_t(65535 - out[0]);
    }
}

void cXForm::BuildKToKCurve(sCurve& curve, const cProfile* input, const cProfile* output, const cProfile* lab, int32_t n)
{
    curve = sCurve();
    if (inputSpace != iccSig("CMYK") || outputSpace != iccSig("CMYK"))
        return;
    sCurve k1, k2;
    buildKToLCurve(k1, input, n, intent, flags, lab);
    buildKToLCurve(k2, output, n, intent, flags, lab);
    if (k1.table.empty() || k2.table.empty())
        return;
    curve.table.resize(size_t(n));
    const sCurveParams p1 = k1.curveParams(), p2 = withFlatRuns(k2.curveParams(), k2.table.data());
    for (int32_t i = 0; i < n; ++i)
        curve.table[size_t(i)]
            = reverseCurve16(p2, lerpCurve16(p1, uint16_t(std::min(i * 257, 0xFFFF)), k1.table.data()), k2.table.data());
    if (!curve.isMonotonic())
        curve.table.clear();
}

void cXForm::BuildBlackPreservation(cLUT& table, const cProfile* input, const cProfile* output, const cProfile* lab,
    uint32_t f)
{
    const cLUT* a2b = output->tagValue<cLUT>(intentTag(0, intent));
    if (!a2b || !fits(*a2b, 4, 3))
        return;
    sBlackPreservation bp;
    bp.outputA2B = *a2b;
    BuildKToKCurve(bp.blackCurve, input, output, lab, 256);
    if (bp.blackCurve.table.empty())
        return;
    const uint32_t sf = (f & BlackPointCompensation) | NoPrecalc;
    const cXForm cmyk(input, 0x80022, output, 0x80022, intent, sf, nullptr, 3);
    const cXForm toLab(input, 0x80022, lab, 0x4001a, intent, sf, nullptr, 3);
    const cXForm roundTrip(output, 0x80022, output, 0x80022, intent, NoPrecalc, nullptr, 3);
    if (!cmyk.isValid() || !toLab.isValid() || !roundTrip.isValid())
        return;
    cInternalProcessing pCmyk(&cmyk, 0x80022, 0x80022), pLab(&toLab, 0x80022, 0x4001a), pRound(&roundTrip, 0x80022, 0x80022);
    bp.cmykToCmyk = &pCmyk;
    bp.inputToLab = &pLab;
    bp.outputRoundTrip = &pRound;
    cLUT T(gridPointsOf(inputSpace, f), 4, 4, false);
    bp.maxTAC = 0;
    bool ok = T.Sample(tacSampler, &bp, cLUT::SamplerInspect);
    ok = ok && T.Sample((f & PreserveBlackInk) ? blackInkSampler : blackPlaneSampler, &bp, 0);
    if (!ok)
        T = cLUT();
    table.Swap(T);
}

void cXForm::FixWhite()
{
    if (!precalcLUT.isUsable() || intent == 3 || (m_hasProof && proofIntent == 3))
        return;
    const uint16_t *inWhite = nullptr, *outWhite = nullptr;
    const int ni = endPointsOfSpace(inputSpace, &inWhite), no = endPointsOfSpace(outputSpace, &outWhite);
    if (ni <= 0 || no <= 0)
        return;
    uint16_t at[4] = {};
    std::copy(inWhite, inWhite + ni, at);
    precalcLUT.PatchLUT(at, outWhite, no, ni);
}

void cXForm::ChooseEvaluator()
{
    if ((flags & GamutCheck) && gamutLUT.isUsable())
        evaluate = evalGamutThenTable;
    else if (precalcLUT.isBareGrid() && precalcLUT.interpolate == interpTrilinear)
        evaluate = evalTrilinear;
    else if (precalcLUT.isBareGrid() && precalcLUT.interpolate == interpTetrahedral)
        evaluate = evalTetrahedral;
    else
        evaluate = precalcLUT.isUsable() ? evalTable : nullptr;
}

} // namespace Qorva::CMM
