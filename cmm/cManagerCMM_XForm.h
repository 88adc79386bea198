#pragma once
// The cache of colour transforms: one shared transform per pair of profiles, pixel codes and
// settings, kept consistent when a profile behind a registered name is replaced.
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "storage/core/CmmBridge.h" // sXFormSettings: -1 (null proofing profile) takes the manager's default

#include <QObject>

#include <vector>

namespace Qorva::DataStorage {

class cManagerCMM_XForm : public QObject {
    Q_OBJECT

public:
    struct XFormCacheEntry {
        CMM::cXForm::ptr_t xform;
        std::vector<CMM::cProfile::ptr_t> profiles;
        uint32_t srcFormat = 0;
        uint32_t dstFormat = 0;
        int intent = 0;
        int flags = 0;
        CMM::cProfile::ptr_t proofProfile;
        int proofIntent = 0;
        int defaultMask = 0;
        int lastUse = 0;

        bool sameKey(const XFormCacheEntry& other) const;
    };
    enum DefaultMask { DefaultIntent = 1, DefaultFlags = 2, DefaultProofProfile = 4, DefaultProofIntent = 8 };
    static constexpr int MaxEntriesKept = 25;
    static constexpr int MaxIdleMs = 600000;

    cManagerCMM_XForm();
    ~cManagerCMM_XForm() override;

    CMM::cXForm::ptr_t getXForm(CMM::cProfile::ptr_t srcProfile, uint32_t srcFormat, CMM::cProfile::ptr_t dstProfile,
        uint32_t dstFormat, sXFormSettings settings);
    void loadSettings();

    const sXFormSettings& defaultSettings() const { return defaults; }
    int cacheSize() const;
    // Milliseconds from a time of day to a later one, across midnight.
    static int elapsedMs(int lastUse, int now);
    // The time of day (ms since midnight) the cache stamps and ages its entries by.
    using Clock = int (*)();
    void setClock(Clock clock);

signals:
    void XFormChanged(const Qorva::CMM::cXForm::ptr_t& rNewXForm, const Qorva::CMM::cXForm::ptr_t& rOldXForm);

public slots:
    void Cleanup();
    void ProfileChanged(const Qorva::CMM::cProfile::ptr_t& rNewProfile, const Qorva::CMM::cProfile::ptr_t& rOldProfile);

private:
    static CMM::cXForm::ptr_t build(const XFormCacheEntry& key);
    int now() const;

    std::vector<XFormCacheEntry> cache;
    sXFormSettings defaults { 0, CMM::cXForm::BlackPointCompensation, nullptr, 3 };
    Clock clock = nullptr;
};

} // namespace Qorva::DataStorage
