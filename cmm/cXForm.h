#pragma once
// The colour transform: built once from profiles, formats, an intent and flags; afterwards it only
// evaluates, one pixel of 16-bit working values at a time, on any number of threads.
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"
#include "cmm/sMatrixShaper.h"
#include "cmm/sPCSConversion.h"

#include <shared_mutex>
#include <vector>

namespace Qorva::CMM {

class cXForm : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = Qorva::SharedPtr<cXForm>;
    using Routine = void (*)(const cXForm&, const uint16_t* in, uint16_t* out);

    enum Flags : uint32_t {
        GamutCheck = 0x0001,
        SoftProofing = 0x0002,
        BlackPointCompensation = 0x0004,
        PreserveBlackInk = 0x0008,
        PreserveBlackPlane = 0x0010,
        IgnoreInputLUT = 0x0020,
        IgnoreOutputLUT = 0x0040,
        NoPrecalc = 0x0080,
        HighResPrecalc = 0x0100,
        LowResPrecalc = 0x0200,
        NoWhiteFix = 0x0400,
        NoPrelinearization = 0x0800,
    };

    uint32_t flags = 0;
    uint32_t inputFormat = 0;
    uint32_t outputFormat = 0;
    bool inputIsV4 = false;
    bool outputIsV4 = false;
    int32_t intent = -1;
    int32_t proofIntent = -1;
    const uint16_t* outputWhite = nullptr;
    uint32_t inputSpace = 0xFFFFFFFF;
    uint32_t outputSpace = 0xFFFFFFFF;
    Routine evaluate = nullptr;
    Routine inputStage = nullptr;
    sPCSConversion pcsStage1;
    sPCSConversion pcsStage2;
    Routine outputStage = nullptr;
    cLUT inputLUT;
    cLUT outputLUT;
    cLUT proofGamutLUT;
    cLUT proofPreviewLUT;
    cLUT precalcLUT;
    cLUT gamutLUT;
    sMatrixShaper inputShaper;
    sMatrixShaper outputShaper;
    sMatrixShaper linkShaper;
    int32_t inputPCS = -1;
    int32_t proofPCS = -1;
    int32_t outputPCS = -1;
    float adaptationState;
    // Held shared by a pixel processor for one run and exclusively while the transform manager
    // rebuilds the transform in place, so that no run sees half of an old and half of a new content.
    // Neither copied nor swapped.
    mutable std::shared_mutex useLock;

    // The process-wide observer adaptation copied into every new transform.
    static float defaultAdaptationState();

    cXForm();
    cXForm(const cXForm& other);
    cXForm(const cProfile* input, uint32_t inputFormat, const cProfile* output, uint32_t outputFormat, int32_t intent,
        uint32_t flags, const cProfile* proof, int32_t proofIntent);
    cXForm(const std::vector<const cProfile*>& profiles, uint32_t inputFormat, uint32_t outputFormat, int32_t intent,
        uint32_t flags);
    ~cXForm() override;
    cXForm& operator=(const cXForm&) = delete;
    void Swap(cXForm& other);

    bool isValid() const { return evaluate != nullptr; }
    // True when the transform evaluates through its precalculated table by tetrahedral interpolation
    // alone (three inputs), so that a caller may look its inputs up on the table's axes itself.
    bool evaluatesByTetrahedralTable() const;
    void Evaluate(const uint16_t* in, uint16_t* out) const { evaluate(*this, in, out); }

    // Builder steps.
    bool BuildStages(const cProfile* input, uint32_t inputTag, const cProfile* output, uint32_t outputTag,
        const cProfile* proof);
    void BuildPCSStages(const cProfile* input, const cProfile* output, const cProfile* proof, const cProfile* lab,
        bool blackPointCompensation);
    void SetupProofing(const cProfile*& proof, uint32_t& outputTag, const cProfile* lab);
    void BuildBlackPreservation(cLUT& table, const cProfile* input, const cProfile* output, const cProfile* lab,
        uint32_t flags);
    void Precalculate(cLUT& table, uint32_t flags);
    void BuildKToKCurve(sCurve& curve, const cProfile* input, const cProfile* output, const cProfile* lab, int32_t entries);
    void FixWhite();
    void ChooseEvaluator();

private:
    bool m_hasProof = false;
};

int32_t gridPointsOf(uint32_t space, uint32_t flags);
void buildKToLCurve(sCurve& curve, const cProfile* profile, int32_t entries, int32_t intent, uint32_t flags,
    const cProfile* lab);

bool detectBlackPoint(sCIEXYZ& result, const cProfile* profile, int32_t intent, bool d50Adapted, const cProfile* lab);
bool blackPointFromColorant(sCIEXYZ& result, const cProfile* profile, int32_t intent, bool d50Adapted,
    const cProfile* lab);
bool blackPointFromPerceptualBlack(sCIEXYZ& result, const cProfile* profile, bool d50Adapted, const cProfile* lab);

} // namespace Qorva::CMM

Q_DECLARE_METATYPE(Qorva::CMM::cXForm::ptr_t)
