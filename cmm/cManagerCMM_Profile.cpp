#include "cmm/cManagerCMM_Profile.h"

#include "app/AppSettings.h"
#include "app/Locations.h"
#include "app/SettingsXML.h"
#include "cmm/cManagerCMM_XForm.h"
#include "cmm/sCurve.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

namespace Qorva::DataStorage {

using CMM::cProfile;

std::recursive_mutex& cmmLock()
{
    static std::recursive_mutex lock;
    return lock;
}

cManagerCMM_Profile::cManagerCMM_Profile()
    : profiles(std::make_unique<std::map<QString, Entry>>())
    , m_xformManager(std::make_unique<cManagerCMM_XForm>())
{
    connect(this, &cManagerCMM_Profile::ProfileChanged, m_xformManager.get(), &cManagerCMM_XForm::ProfileChanged);
}

cManagerCMM_Profile::~cManagerCMM_Profile() = default;

cManagerCMM_Profile* cManagerCMM_Profile::instance()
{
    std::lock_guard lock(cmmLock());
    static std::unique_ptr<cManagerCMM_Profile> registry = [] {
        qRegisterMetaType<CMM::sCIELab>("Qorva::CMM::sCIELab");
        qRegisterMetaType<cProfile::ptr_t>("Qorva::CMM::cProfile::ptr_t");
        qRegisterMetaType<CMM::cXForm::ptr_t>("Qorva::CMM::cXForm::ptr_t");
        std::unique_ptr<cManagerCMM_Profile> r(new cManagerCMM_Profile);
        r->registerBuiltins();
        r->importFolderProfiles();
        r->importListedProfiles();
        r->loadSettings();
        return r;
    }();
    // Screens are read from the GUI thread only; a first call from elsewhere leaves them to later.
    if (!registry->screensRegistered && qApp && QThread::currentThread() == qApp->thread()) {
        registry->screensRegistered = true;
        registry->registerScreenProfiles();
    }
    return registry.get();
}

void cManagerCMM_Profile::registerBuiltins()
{
    CMM::sCIExyY d65;
    CMM::WhitePointFromTemp(d65, 6504);
    const CMM::sCIExyY d50 = CMM::xyzToxyY(CMM::kD50);
    registerProfile(QStringLiteral("*XYZ"), CMM::createXYZProfile());
    registerProfile(QStringLiteral("*sRGB"), CMM::createSRGBProfile());
    registerProfile(QStringLiteral("*CMYK"), CMM::createCMYKProfile());
    registerProfile(QStringLiteral("*Lab"), CMM::createLabProfile(&d50));
    registerProfile(QStringLiteral("*LabD65"), CMM::createLabProfile(&d65));
    for (const auto& [name, gamma, text] : { std::tuple { "*Gray_1.8", 1.8f, "Gray Gamma 1.8" },
             std::tuple { "*Gray_2.2", 2.2f, "Gray Gamma 2.2" } }) {
        CMM::sCurve curve;
        const float params[] = { gamma };
        CMM::buildParametricCurve(curve, 256, 1, params);
        cProfile::ptr_t gray = CMM::createGrayProfile(&d65, &curve);
        gray->setTag(CMM::iccSig("desc"), QString::fromLatin1(text));
        registerProfile(QString::fromLatin1(name), gray);
    }
}

void cManagerCMM_Profile::importFolderProfiles()
{
    for (const QString& path : Locations::list(Locations::UserPresets, L"/Profiles/*.icc", Locations::Duplicates::KeepFirst))
        importProfile(path, QLatin1Char('+'), 0);
}

void cManagerCMM_Profile::importListedProfiles()
{
    SettingsXML list(Locations::filePath(Locations::UserPresets, QStringLiteral("/Profiles/external.db")), true);
    const SettingsGroupRO group(&list, QStringLiteral("profiles"));
    for (const QString& key : group.childKeys()) {
        const QString path = group.value(key).toString();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            importProfile(path, QLatin1Char(':'), 0);
    }
    list.modified = false; // read only: never written back
}

std::pair<int, QString>* cManagerCMM_Profile::workingPair(int model)
{
    const int wanted = model == CMM::ColorSpace_Indexed ? int(CMM::ColorSpace_RGB) : model;
    for (auto& pair : working)
        if (pair.first == wanted)
            return &pair;
    return nullptr;
}

void cManagerCMM_Profile::loadSettings()
{
    m_xformManager->loadSettings();
    static const char* const modelNames[] = { "ColorSpace_Unknown", "ColorSpace_Gray", "ColorSpace_RGB",
        "ColorSpace_CMYK", "ColorSpace_LAB", "ColorSpace_Indexed", "ColorSpace_Count" };
    const SettingsGroupRW root = applicationSettingsGroup(QStringLiteral("Profiles"));
    const SettingsGroupRO workingGroup(root, QStringLiteral("Working"));
    for (const QString& child : workingGroup.childGroups()) {
        const QByteArray name = child.toUtf8();
        int model = -1;
        for (int i = 0; i < int(std::size(modelNames)); ++i)
            if (name == modelNames[i])
                model = i;
        if (model != CMM::ColorSpace_Gray && model != CMM::ColorSpace_RGB && model != CMM::ColorSpace_CMYK
            && model != CMM::ColorSpace_Indexed)
            continue;
        std::pair<int, QString>* pair = workingPair(model);
        const QString key = SettingsGroupRO(workingGroup, child).value(QStringLiteral("Key"), pair->second).toString();
        if (hasProfile(key))
            pair->second = key;
    }
}

cProfile::ptr_t cManagerCMM_Profile::getProfile(const QString& name) const
{
    if (name.isEmpty())
        return {};
    std::lock_guard lock(cmmLock());
    if (const auto it = profiles->find(name); it != profiles->end())
        return it->second.profile;
    if (name.startsWith(QLatin1Char('*')) && name.contains(QLatin1String("*SCREEN")) && name.size() > 7
        && name.at(7) != QLatin1Char('0'))
        return getProfile(QStringLiteral("*SCREEN0"));
    if (name.startsWith(QLatin1Char('~'))) {
        if (const auto it = profiles->find(QLatin1Char(':') + name.mid(1)); it != profiles->end())
            return it->second.profile;
        const QString text = name.mid(1);
        for (const auto& [registered, entry] : *profiles)
            if ((registered.startsWith(QLatin1Char('*')) || registered.startsWith(QLatin1Char('-')))
                && entry.profile && entry.profile->description() == text)
                return entry.profile;
        return {};
    }
    qCCritical(CMM::lcCMM) << "Profile: " << name << "not found\n";
    return {};
}

bool cManagerCMM_Profile::hasProfile(const QString& name) const
{
    if (name.isEmpty())
        return false;
    std::lock_guard lock(cmmLock());
    return profiles->count(name) != 0;
}

std::map<QString, cManagerCMM_Profile::Entry> cManagerCMM_Profile::entries() const
{
    std::lock_guard lock(cmmLock());
    return *profiles;
}

void cManagerCMM_Profile::registerProfile(const QString& name, const cProfile::ptr_t& profile)
{
    std::lock_guard lock(cmmLock());
    const auto it = profiles->find(name);
    if (it == profiles->end()) {
        profiles->emplace(name, Entry { profile, QString() });
        return;
    }
    if (it->second.profile == profile)
        return;
    const cProfile::ptr_t old = it->second.profile;
    it->second.profile = profile;
    emit ProfileChanged(profile, old);
}

QString cManagerCMM_Profile::importProfile(const QString& path, QChar prefix, int model)
{
    if (path.isEmpty())
        return {};
    cProfile::ptr_t profile(new cProfile);
    if (!profile->load(path)) {
        qCCritical(CMM::lcCMM) << "Profile: " << path << "not found\n";
        return {};
    }
    if (model != 0 && model != CMM::colorModelFromSignature(profile->colorSpace)) {
        QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::translate("Profiles", "Import profile"),
            QCoreApplication::translate("Profiles", "Incompatible profile color space"),
            QMessageBox::Ok);
        return {};
    }
    const QString name = prefix + profile->description();
    std::lock_guard lock(cmmLock());
    const auto it = profiles->find(name);
    if (it == profiles->end()) {
        profiles->emplace(name, Entry { profile, path });
    } else if (it->second.path != path) {
        const cProfile::ptr_t old = it->second.profile;
        it->second = Entry { profile, path };
        emit ProfileChanged(profile, old);
    }
    return name;
}

QString cManagerCMM_Profile::workingProfileName(int model) const
{
    if (model == CMM::ColorSpace_LAB)
        return QStringLiteral("*LabD65");
    const auto* pair = const_cast<cManagerCMM_Profile*>(this)->workingPair(model);
    return pair && model != 0 ? pair->second : QString();
}

QString cManagerCMM_Profile::builtinProfileName(int model)
{
    switch (model) {
    case CMM::ColorSpace_Gray: return QStringLiteral("*Gray_2.2");
    case CMM::ColorSpace_RGB:
    case CMM::ColorSpace_Indexed: return QStringLiteral("*sRGB");
    case CMM::ColorSpace_CMYK: return QStringLiteral("*CMYK");
    case CMM::ColorSpace_LAB: return QStringLiteral("*LabD65");
    default: return {};
    }
}

cProfile::ptr_t cManagerCMM_Profile::builtinProfile(int model) const
{
    const QString name = builtinProfileName(model);
    return name.isEmpty() ? cProfile::ptr_t() : getProfile(name);
}

void cManagerCMM_Profile::NotifyDisplayChanged()
{
    registerScreenProfiles();
}

} // namespace Qorva::DataStorage
