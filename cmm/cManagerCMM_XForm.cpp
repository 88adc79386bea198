#include "cmm/cManagerCMM_XForm.h"

#include "app/AppSettings.h"
#include "cmm/cManagerCMM_Profile.h"

#include <QTime>

#include <algorithm>
#include <mutex>

namespace Qorva::DataStorage {

using CMM::cProfile;
using CMM::cXForm;

bool cManagerCMM_XForm::XFormCacheEntry::sameKey(const XFormCacheEntry& o) const
{
    return profiles == o.profiles && srcFormat == o.srcFormat && dstFormat == o.dstFormat && intent == o.intent
        && flags == o.flags && proofProfile == o.proofProfile && proofIntent == o.proofIntent
        && defaultMask == o.defaultMask;
}

cManagerCMM_XForm::cManagerCMM_XForm() = default;
cManagerCMM_XForm::~cManagerCMM_XForm() = default;

int cManagerCMM_XForm::elapsedMs(int lastUse, int now)
{
    const int d = now - lastUse;
    return d < 0 ? d + 86400000 : d;
}

void cManagerCMM_XForm::setClock(Clock c)
{
    std::lock_guard lock(cmmLock());
    clock = c;
}

int cManagerCMM_XForm::now() const
{
    return clock ? clock() : QTime::currentTime().msecsSinceStartOfDay();
}

int cManagerCMM_XForm::cacheSize() const
{
    std::lock_guard lock(cmmLock());
    return int(cache.size());
}

cXForm::ptr_t cManagerCMM_XForm::build(const XFormCacheEntry& key)
{
    cXForm::ptr_t x(new cXForm(key.profiles[0].get(), key.srcFormat, key.profiles[1].get(), key.dstFormat, key.intent,
        uint32_t(key.flags), key.proofProfile.get(), key.proofIntent));
    if (!x->isValid())
        return {};
    return x;
}

cXForm::ptr_t cManagerCMM_XForm::getXForm(cProfile::ptr_t srcProfile, uint32_t srcFormat, cProfile::ptr_t dstProfile,
    uint32_t dstFormat, sXFormSettings settings)
{
    std::lock_guard lock(cmmLock());
    XFormCacheEntry probe;
    probe.profiles = { srcProfile, dstProfile };
    probe.srcFormat = srcFormat;
    probe.dstFormat = dstFormat;
    auto resolve = [&probe](int requested, int fallback, int bit) {
        if (requested != -1)
            return requested;
        probe.defaultMask |= bit;
        return fallback;
    };
    probe.intent = resolve(settings.intent, defaults.intent, DefaultIntent);
    probe.flags = resolve(settings.flags, defaults.flags, DefaultFlags);
    // The cache keeps its own reference to the proofing profile the caller lends.
    probe.proofProfile = const_cast<cProfile*>(settings.proofProfile);
    if (!probe.proofProfile) {
        probe.proofProfile = const_cast<cProfile*>(defaults.proofProfile);
        probe.defaultMask |= DefaultProofProfile;
    }
    probe.proofIntent = resolve(settings.proofIntent, defaults.proofIntent, DefaultProofIntent);

    for (XFormCacheEntry& e : cache)
        if (e.sameKey(probe)) {
            e.lastUse = now();
            return e.xform;
        }
    if (srcProfile && dstProfile)
        probe.xform = build(probe);
    if (int(cache.size()) > MaxEntriesKept)
        Cleanup();
    probe.lastUse = now();
    cache.push_back(probe);
    return cache.back().xform;
}

void cManagerCMM_XForm::Cleanup()
{
    std::lock_guard lock(cmmLock());
    if (int(cache.size()) <= MaxEntriesKept)
        return;
    const int t = now();
    std::erase_if(cache, [t](const XFormCacheEntry& e) {
        return elapsedMs(e.lastUse, t) > MaxIdleMs && e.xform && e.xform->refCount() < 2;
    });
}

void cManagerCMM_XForm::ProfileChanged(const cProfile::ptr_t& newProfile, const cProfile::ptr_t& oldProfile)
{
    std::lock_guard lock(cmmLock());
    for (XFormCacheEntry& e : cache) {
        std::vector<cProfile::ptr_t> profiles = e.profiles;
        cProfile::ptr_t proof = e.proofProfile;
        bool affected = !newProfile;
        bool compatible = bool(newProfile);
        if (newProfile) {
            const bool sameKind = newProfile->deviceClass == oldProfile->deviceClass
                && newProfile->colorSpace == oldProfile->colorSpace;
            auto replace = [&](cProfile::ptr_t& p) {
                if (!(p == oldProfile))
                    return;
                affected = true;
                p = sameKind ? newProfile : cProfile::ptr_t();
                compatible = compatible && sameKind;
            };
            for (cProfile::ptr_t& p : profiles)
                replace(p);
            if (proof)
                replace(proof);
        }
        if (!affected)
            continue;
        const cXForm::ptr_t previous = e.xform;
        if (compatible) {
            e.profiles = profiles;
            e.proofProfile = proof;
            cXForm::ptr_t rebuilt = build(e);
            if (e.xform && rebuilt) {
                // Everyone holding the cached object converts with the new profile from now on.
                std::unique_lock use(e.xform->useLock);
                e.xform->Swap(*rebuilt);
            } else {
                e.xform = rebuilt;
            }
        } else {
            e.xform.reset();
        }
        if (e.xform && !e.xform->isValid())
            e.xform.reset();
        emit XFormChanged(e.xform, previous);
    }
    Cleanup();
}

void cManagerCMM_XForm::loadSettings()
{
    const SettingsGroupRW group = applicationSettingsGroup(QStringLiteral("Profiles/XFrom"));
    static const char* const intentNames[] = { "icMaxEnumIntent", "icPerceptual", "icRelativeColorimetric",
        "icSaturation", "icAbsoluteColorimetric" };
    const QString intent = group.value(QStringLiteral("Intent")).toString();
    // "icMaxEnumIntent" names no intent: the default stays.
    for (int i = 1; i < int(std::size(intentNames)); ++i)
        if (intent == QLatin1String(intentNames[i]))
            defaults.intent = i - 1;
    const QVariant bbc = group.value(QStringLiteral("UseBBC"));
    if (bbc.isValid()) {
        if (bbc.toBool())
            defaults.flags |= cXForm::BlackPointCompensation;
        else
            defaults.flags &= ~int(cXForm::BlackPointCompensation);
    }
    auto choice = [&](const char* key, int mask, int a, int b) {
        const QVariant v = group.value(QLatin1String(key));
        if (!v.isValid())
            return;
        defaults.flags &= ~mask;
        const int value = v.toInt();
        if (value == a || value == b)
            defaults.flags |= value;
    };
    choice("PreserveBlack", cXForm::PreserveBlackInk | cXForm::PreserveBlackPlane, cXForm::PreserveBlackInk,
        cXForm::PreserveBlackPlane);
    choice("Precalc", cXForm::NoPrecalc | cXForm::HighResPrecalc, cXForm::NoPrecalc, cXForm::HighResPrecalc);
}

} // namespace Qorva::DataStorage
