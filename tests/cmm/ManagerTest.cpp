// The profile registry, the transform cache and the conversion entry.
#include "AppStore.h"
#include "CmmTestSupport.h"
#include "app/Locations.h"
#include "cmm/CMMProcessing.h"
#include "cmm/cDefCMMProcessing.h"
#include "cmm/cManagerCMM_Profile.h"
#include "cmm/cManagerCMM_XForm.h"
#include "cmm/sCurve.h"
#include "cmm/tDefCMMProcessing.h"
#include "storage/core/ElementTraits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qorva::CMM;
using namespace Qorva::DataStorage;

namespace {

const bool storeFirst = (TestSupport::appStore(), true);

cManagerCMM_Profile* registry() { return cManagerCMM_Profile::instance(); }

// An sRGB profile that describes itself as `description`, saved at `path`.
cProfile::ptr_t writeProfile(const QString& path, const QString& description, cProfile::ptr_t p = createSRGBProfile())
{
    p->setTag(iccSig("desc"), description);
    QFile file(path);
    EXPECT_TRUE(p->save(&file));
    return p;
}

QString unique(const char* text) { return QStringLiteral("%1 %2").arg(QLatin1String(text)).arg(QCoreApplication::applicationPid()); }

// Settings keys under "Profiles/XFrom" for one test, removed again at its end.
struct XFormSettings {
    explicit XFormSettings(std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        for (const auto& [k, v] : values)
            TestSupport::appStore().setValue(QStringLiteral("Profiles/XFrom/") + QLatin1String(k), v);
    }
    ~XFormSettings() { TestSupport::appStore().remove(QStringLiteral("Profiles/XFrom")); }
};

} // namespace

TEST(ProfileRegistry, BuiltinsScreenAndNames)
{
    for (const char* name : { "*XYZ", "*sRGB", "*CMYK", "*Lab", "*LabD65", "*Gray_1.8", "*Gray_2.2", "*SCREEN0" })
        EXPECT_TRUE(registry()->hasProfile(QLatin1String(name))) << name;
    EXPECT_EQ(registry()->getProfile("*Gray_1.8")->description(), "Gray Gamma 1.8");
    EXPECT_EQ(registry()->getProfile("*Gray_2.2")->description(), "Gray Gamma 2.2");
    EXPECT_EQ(colorModelFromSignature(registry()->getProfile("*LabD65")->colorSpace), ColorSpace_LAB);
    EXPECT_TRUE(registry()->getProfile("*SCREEN0") == registry()->getProfile("*sRGB")) << "screens show sRGB";
    EXPECT_TRUE(registry()->getProfile("*SCREEN3") == registry()->getProfile("*SCREEN0")) << "unknown screen";

    QWidget offScreen;
    EXPECT_EQ(cManagerCMM_Profile::screenProfileName(&offScreen), "*SCREEN0");
    EXPECT_EQ(cManagerCMM_Profile::screenProfileName(nullptr), "*SCREEN0");
    EXPECT_TRUE(registry()->screenProfile(&offScreen) == registry()->getProfile("*sRGB"));

    QSignalSpy changed(registry(), &cManagerCMM_Profile::ProfileChanged);
    registry()->NotifyDisplayChanged();
    EXPECT_EQ(changed.count(), 0) << "screens registered again with the same object";

    for (int model = 0; model <= 6; ++model) {
        static const char* const builtin[] = { "", "*Gray_2.2", "*sRGB", "*CMYK", "*LabD65", "*sRGB", "" };
        EXPECT_EQ(cManagerCMM_Profile::builtinProfileName(model), QLatin1String(builtin[model])) << model;
        EXPECT_EQ(registry()->workingProfileName(model), QLatin1String(builtin[model])) << model;
    }
    EXPECT_FALSE(registry()->builtinProfile(0));
}

TEST(ProfileRegistry, LookupFallbacksAndMessages)
{
    TestSupport::MessageLog log;
    EXPECT_FALSE(registry()->getProfile(QString()));
    EXPECT_FALSE(registry()->hasProfile(QString()));
    EXPECT_TRUE(log.messages.isEmpty()) << "an empty name is not looked up";

    const cProfile::ptr_t listed = createSRGBProfile();
    registry()->registerProfile(":" + unique("listed"), listed);
    EXPECT_TRUE(registry()->getProfile("~" + unique("listed")) == listed) << "~ finds the listed profile";
    const cProfile::ptr_t srgb = registry()->getProfile("*sRGB");
    EXPECT_TRUE(registry()->getProfile("~" + srgb->description()) == srgb) << "~ finds a built-in by its description";
    EXPECT_FALSE(registry()->getProfile("~" + unique("nowhere")));
    EXPECT_TRUE(log.messages.isEmpty()) << "~ names fail silently";

    EXPECT_FALSE(registry()->getProfile("+" + unique("missing")));
    EXPECT_TRUE(log.contains("not found")) << log.all();
}

TEST(ProfileRegistry, RegisteringAndImporting)
{
    QSignalSpy changed(registry(), &cManagerCMM_Profile::ProfileChanged);
    const QString name = "-" + unique("part");
    const cProfile::ptr_t first = createSRGBProfile(), second = createSRGBProfile();
    registry()->registerProfile(name, first);
    registry()->registerProfile(name, first);
    EXPECT_EQ(changed.count(), 0);
    registry()->registerProfile(name, second);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).value<cProfile::ptr_t>() == second);
    EXPECT_TRUE(changed.at(0).at(1).value<cProfile::ptr_t>() == first);

    QTemporaryDir dir;
    const QString description = unique("imported");
    writeProfile(dir.filePath("a.icc"), description);
    writeProfile(dir.filePath("b.icc"), description);
    changed.clear();
    EXPECT_EQ(registry()->importProfile(dir.filePath("a.icc"), '+', 0), "+" + description);
    EXPECT_EQ(registry()->importProfile(dir.filePath("a.icc"), '+', 0), "+" + description);
    EXPECT_EQ(changed.count(), 0) << "the same file twice";
    EXPECT_EQ(registry()->importProfile(dir.filePath("b.icc"), '+', 0), "+" + description);
    EXPECT_EQ(changed.count(), 1) << "another file with the same description replaces it";
    EXPECT_EQ(registry()->entries().at("+" + description).path, dir.filePath("b.icc"));

    TestSupport::MessageLog log;
    EXPECT_EQ(registry()->importProfile(dir.filePath("none.icc"), '+', 0), QString());
    EXPECT_TRUE(log.contains("not found"));
    EXPECT_EQ(registry()->importProfile(QString(), '+', 0), QString());
}

TEST(ProfileRegistry, ProfilesFolderAndExternalList)
{
    const QString folder = Locations::dirs(Locations::UserPresets).front() + "/Profiles";
    ASSERT_TRUE(QDir().mkpath(folder));
    QTemporaryDir elsewhere;
    const QString inFolder = unique("in folder"), listed = unique("listed elsewhere");
    const QString folderFile = folder + "/" + unique("test") + ".icc";
    writeProfile(folderFile, inFolder);
    writeProfile(elsewhere.filePath("listed.icc"), listed, createCMYKProfile());
    const QString db = folder + "/external.db";
    const bool hadList = QFile::exists(db);
    if (!hadList) {
        Qorva::SettingsXML list(db, false);
        list.setValue("profiles/first", elsewhere.filePath("listed.icc"));
        list.setValue("profiles/second", elsewhere.filePath("missing.icc"));
    }
    registry()->importFolderProfiles();
    registry()->importListedProfiles();
    const auto entries = registry()->entries();
    QFile::remove(folderFile);
    if (!hadList)
        QFile::remove(db);

    ASSERT_TRUE(entries.count("+" + inFolder));
    EXPECT_EQ(entries.at("+" + inFolder).path, folderFile);
    if (hadList)
        GTEST_SKIP() << "an external.db of the user's own is in place";
    ASSERT_TRUE(entries.count(":" + listed));
    EXPECT_EQ(colorModelFromSignature(entries.at(":" + listed).profile->colorSpace), ColorSpace_CMYK);
    EXPECT_FALSE(QFile::exists(db)) << "the list is read, never written";
}

TEST(ProfileRegistry, WorkingProfilesFromSettings)
{
    auto& store = TestSupport::appStore();
    store.setValue("Profiles/Working/ColorSpace_Gray/Key", "*Gray_1.8");
    store.setValue("Profiles/Working/ColorSpace_CMYK/Key", "*SCREEN7");
    store.setValue("Profiles/Working/ColorSpace_Indexed/Key", "*XYZ");
    store.setValue("Profiles/Working/ColorSpace_LAB/Key", "*Lab");
    registry()->loadSettings();
    EXPECT_EQ(registry()->workingProfileName(ColorSpace_Gray), "*Gray_1.8");
    EXPECT_EQ(registry()->workingProfileName(ColorSpace_CMYK), "*CMYK") << "unregistered names are not taken";
    EXPECT_EQ(registry()->workingProfileName(ColorSpace_RGB), "*XYZ") << "indexed sets the RGB name";
    EXPECT_EQ(registry()->workingProfileName(ColorSpace_LAB), "*LabD65");
    store.setValue("Profiles/Working/ColorSpace_Gray/Key", "*Gray_2.2");
    store.setValue("Profiles/Working/ColorSpace_Indexed/Key", "*sRGB");
    registry()->loadSettings();
    store.remove("Profiles");
    EXPECT_EQ(registry()->workingProfileName(ColorSpace_RGB), "*sRGB");
}

TEST(TransformCache, SharesTransformsPerKeyAndCachesFailures)
{
    cManagerCMM_XForm cache;
    const cProfile::ptr_t srgb = registry()->getProfile("*sRGB"), lab = registry()->getProfile("*LabD65");
    const cXForm::ptr_t a = cache.getXForm(srgb, 0x60019, lab, 0x40018, {});
    const cXForm::ptr_t b = cache.getXForm(srgb, 0x60019, lab, 0x40018, {});
    ASSERT_TRUE(a);
    EXPECT_TRUE(a == b);
    const cXForm::ptr_t explicitIntent = cache.getXForm(srgb, 0x60019, lab, 0x40018, { 0, -1, nullptr, -1 });
    EXPECT_FALSE(a == explicitIntent) << "the default marker is part of the key";
    EXPECT_EQ(cache.cacheSize(), 2);

    TestSupport::MessageLog log;
    const cProfile::ptr_t broken(new cProfile); // RGB without tags
    EXPECT_FALSE(cache.getXForm(broken, 0x60019, lab, 0x40018, {}));
    const int messages = log.messages.size();
    EXPECT_GT(messages, 0);
    EXPECT_FALSE(cache.getXForm(broken, 0x60019, lab, 0x40018, {}));
    EXPECT_EQ(log.messages.size(), messages) << "a failure is not tried again";
    EXPECT_EQ(cache.cacheSize(), 3);
}

namespace {
int fakeNow = 0;
int fakeClock() { return fakeNow; }
} // namespace

TEST(TransformCache, PrunesIdleUnheldEntriesBeyondTwentyFive)
{
    EXPECT_EQ(cManagerCMM_XForm::elapsedMs(86340000, 300000), 360000) << "23:59 to 00:05";
    EXPECT_EQ(cManagerCMM_XForm::elapsedMs(1000, 5000), 4000);

    cManagerCMM_XForm cache;
    cache.setClock(fakeClock);
    const cProfile::ptr_t srgb = registry()->getProfile("*sRGB"), gray = registry()->getProfile("*Gray_2.2");
    fakeNow = 1000;
    cXForm::ptr_t held;
    for (int flags = 0; flags < 26; ++flags) {
        cXForm::ptr_t x = cache.getXForm(srgb, 0x60019, gray, 0x50009, { 0, flags & 0x4 ? 0x4 | (flags << 12) : flags << 12, nullptr, -1 });
        ASSERT_TRUE(x);
        if (flags == 3)
            held = x;
    }
    ASSERT_EQ(cache.cacheSize(), 26);
    cache.Cleanup();
    EXPECT_EQ(cache.cacheSize(), 26) << "all recent";
    fakeNow = 1000 + 600001;
    cache.Cleanup();
    EXPECT_EQ(cache.cacheSize(), 1) << "only the held transform stays";
    EXPECT_TRUE(cache.getXForm(srgb, 0x60019, gray, 0x50009, { 0, 3 << 12, nullptr, -1 }) == held);
}

TEST(TransformCache, ProfileChangesRebuildInPlaceOrDrop)
{
    cManagerCMM_XForm cache;
    QSignalSpy changed(&cache, &cManagerCMM_XForm::XFormChanged);
    const cProfile::ptr_t lab = registry()->getProfile("*LabD65");
    const cProfile::ptr_t first = createSRGBProfile();
    const cXForm::ptr_t x = cache.getXForm(first, 0x60019, lab, 0x40019, {});
    const cXForm::ptr_t unrelated = cache.getXForm(lab, 0x40019, lab, 0x40019, {});
    ASSERT_TRUE(x && unrelated);
    const cProcessing::ptr_t processor = createCMMProcessing(x);
    const uint8_t red[3] = { 255, 0, 0 };
    uint8_t before[3], after[3];
    processor->process(red, before, 1);

    // A compatible profile with other primaries: holders convert with it from now on.
    const sCIExyY d65 = { 0.3127f, 0.3290f, 1.0f };
    const sCIExyY wide[3] = { { 0.7347f, 0.2653f, 1 }, { 0.1596f, 0.8404f, 1 }, { 0.0366f, 0.0001f, 1 } };
    sCurve gamma[3];
    const float g = 2.2f;
    for (sCurve& c : gamma)
        buildParametricCurve(c, 256, 1, &g);
    const cProfile::ptr_t second = createRGBProfile(&d65, wide, gamma);
    cache.ProfileChanged(second, first);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).value<cXForm::ptr_t>() == x);
    EXPECT_TRUE(changed.at(0).at(1).value<cXForm::ptr_t>() == x);
    processor->process(red, after, 1);
    EXPECT_NE(std::vector<uint8_t>(before, before + 3), std::vector<uint8_t>(after, after + 3));
    EXPECT_TRUE(cache.getXForm(second, 0x60019, lab, 0x40019, {}) == x) << "the key follows the new profile";

    // A profile of another colour space: the entry loses its transform.
    changed.clear();
    cache.ProfileChanged(registry()->getProfile("*Gray_2.2"), second);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.at(0).at(0).value<cXForm::ptr_t>());
    EXPECT_TRUE(changed.at(0).at(1).value<cXForm::ptr_t>() == x);

    // A null profile drops every transform.
    changed.clear();
    cache.ProfileChanged({}, lab);
    EXPECT_EQ(changed.count(), cache.cacheSize());
    EXPECT_FALSE(cache.getXForm(lab, 0x40019, lab, 0x40019, {}));
}

TEST(TransformCache, DefaultsFromSettings)
{
    struct Case {
        std::initializer_list<std::pair<const char*, QVariant>> values;
        int intent, flags;
    };
    const Case cases[] = {
        { {}, 0, 0x4 },
        { { { "Intent", "icSaturation" } }, 2, 0x4 },
        { { { "Intent", "icMaxEnumIntent" } }, 0, 0x4 },
        { { { "Intent", "icAbsoluteColorimetric" }, { "UseBBC", false } }, 3, 0 },
        { { { "PreserveBlack", 16 }, { "Precalc", 128 } }, 0, 0x4 | 0x10 | 0x80 },
        { { { "PreserveBlack", 3 }, { "Precalc", 512 } }, 0, 0x4 },
    };
    for (const Case& c : cases) {
        XFormSettings settings(c.values);
        cManagerCMM_XForm cache;
        cache.loadSettings();
        EXPECT_EQ(cache.defaultSettings().intent, c.intent);
        EXPECT_EQ(cache.defaultSettings().flags, c.flags);
    }
}

TEST(ConversionEntry, WhenAProcessorIsMade)
{
    const PixelFormat rgb8(0x1cu, ElementU8), rgbF(0x1cu, ElementFloat), gray8(0x2u, ElementU8);
    const cProfile::ptr_t srgb = registry()->getProfile("*sRGB");
    EXPECT_FALSE(getCMMProcessing(rgb8, srgb, rgbF, srgb, {})) << "same profile and model";
    EXPECT_FALSE(getCMMProcessing(rgb8, cProfile::ptr_t(), rgbF, cProfile::ptr_t(), {})) << "both working profiles";
    EXPECT_FALSE(getCMMProcessing(rgb8, cProfile::ptr_t(), rgbF, srgb, {})) << "null is the working profile";
    EXPECT_TRUE(getCMMProcessing(gray8, cProfile::ptr_t(), rgb8, cProfile::ptr_t(), {})) << "gray and RGB working profiles";
    EXPECT_FALSE(getCMMProcessing(PixelFormat(0x1000u, ElementU8), cProfile::ptr_t(), rgb8, cProfile::ptr_t(), {})) << "indexed";
    const PixelFormat::Entry mixed[] = { { 2, ElementU8 }, { 3, ElementU16 }, { 4, ElementU8 }, { -1, 0 } };
    TestSupport::MessageLog log;
    EXPECT_FALSE(getCMMProcessing(PixelFormat(mixed), srgb, rgb8, createSRGBProfile(), {}));
    EXPECT_TRUE(log.contains("Not identical pixel type"));

    const cProfile::ptr_t other = createSRGBProfile();
    const auto member = getCMMProcessing(rgb8, srgb, rgb8, other, {});
    EXPECT_TRUE((dynamic_cast<const tDefCMMProcessing<0x60019, 0x60019>*>(member.get())));
    EXPECT_TRUE(dynamic_cast<const cDefCMMProcessing*>(getCMMProcessing(rgbF, srgb, rgb8, other, {}).get()));
}

TEST(ConversionEntry, FactoryChoices)
{
    const cProfile::ptr_t srgb = registry()->getProfile("*sRGB"), gray = registry()->getProfile("*Gray_2.2"),
                          lab = registry()->getProfile("*LabD65"), cmyk = registry()->getProfile("*CMYK");
    auto xform = [](const cProfile::ptr_t& a, uint32_t in, const cProfile::ptr_t& b, uint32_t out) {
        return cXForm::ptr_t(new cXForm(a.get(), in, b.get(), out, 0, 0x4, nullptr, 3));
    };
    EXPECT_TRUE((dynamic_cast<const tDefCMMProcessing<0x5000a, 0x60099>*>(
        createCMMProcessing(xform(gray, 0x5000a, srgb, 0x60099)).get())));
    EXPECT_TRUE(dynamic_cast<const cDefCMMProcessing*>(createCMMProcessing(xform(srgb, 0x60019, srgb, 0x60c99)).get()));
    EXPECT_TRUE(dynamic_cast<const cDefCMMProcessing*>(createCMMProcessing(xform(lab, 0x40018, cmyk, 0x80022)).get()));

    TestSupport::MessageLog log;
    cXForm::ptr_t flavoured = xform(srgb, 0x60019, srgb, 0x60019);
    flavoured->inputFormat |= 0x2000;
    EXPECT_FALSE(createCMMProcessing(flavoured));
    EXPECT_TRUE(log.contains("Pixel format not supported"));
    EXPECT_FALSE(createCMMProcessing(cXForm::ptr_t(new cXForm)));
    EXPECT_TRUE(log.contains("XForm not valid"));
}
