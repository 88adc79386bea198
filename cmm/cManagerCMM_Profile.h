#pragma once
// The process-wide registry of named ICC profiles: built-in, Profiles folder ("+"), "external.db"
// (":"), system colour folder ("~", once chosen), screens ("*SCREEN<n>") and profiles other parts
// register ("-"); the working profile of each colour model; the transform cache.
#include "cmm/ColorFormat.h"
#include "cmm/cProfile.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class QComboBox;
class QWidget;

namespace Qorva::DataStorage {

class cManagerCMM_XForm;

// The one recursive lock of the registry and the transform cache.
std::recursive_mutex& cmmLock();

class cManagerCMM_Profile : public QObject {
    Q_OBJECT

public:
    struct Entry {
        CMM::cProfile::ptr_t profile;
        QString path;
    };

    static cManagerCMM_Profile* instance();

    CMM::cProfile::ptr_t getProfile(const QString& name) const;
    bool hasProfile(const QString& name) const;
    void registerProfile(const QString& name, const CMM::cProfile::ptr_t& profile);
    QString importProfile(const QString& path, QChar prefix, int model);
    QString workingProfileName(int model) const;
    static QString builtinProfileName(int model);
    CMM::cProfile::ptr_t builtinProfile(int model) const;
    cManagerCMM_XForm* xformManager() const { return m_xformManager.get(); }
    // The registered names in order, with the file each came from.
    std::map<QString, Entry> entries() const;

    // Steps of the first fill, in order after the built-ins.
    void importFolderProfiles();
    void importListedProfiles();
    void loadSettings();

    // Screens.
    void registerScreenProfiles();
    static QString screenProfileName(QWidget* widget);
    CMM::cProfile::ptr_t screenProfile(QWidget* widget) const;

    // Profile menus.
    void fillProfileMenu(QComboBox* combo, int model, bool addWorking, bool addScreens);
    CMM::cProfile::ptr_t selectedProfile(QComboBox* combo);
    static QString profileDescription(const CMM::cProfile::ptr_t& profile, QChar prefix);

signals:
    void ProfileChanged(const Qorva::CMM::cProfile::ptr_t& rNewProfile, const Qorva::CMM::cProfile::ptr_t& rOldProfile);

public slots:
    void NotifyDisplayChanged();

private:
    cManagerCMM_Profile();
    ~cManagerCMM_Profile() override;
    friend struct std::default_delete<cManagerCMM_Profile>;

    void registerBuiltins();
    // The working pair of a model: 1 gray, 2 and 5 RGB, 3 CMYK; null for other models.
    std::pair<int, QString>* workingPair(int model);

    std::unique_ptr<std::map<QString, Entry>> profiles;
    std::pair<int, QString> working[3] = { { CMM::ColorSpace_RGB, QStringLiteral("*sRGB") },
        { CMM::ColorSpace_CMYK, QStringLiteral("*CMYK") }, { CMM::ColorSpace_Gray, QStringLiteral("*Gray_2.2") } };
    std::unique_ptr<cManagerCMM_XForm> m_xformManager;
    bool screensRegistered = false;
};

} // namespace Qorva::DataStorage
