// Profile lists of the registry for combo boxes: working entries, registered profiles by model,
// screens, and the ICC files of the system colour folder, registered only once chosen.
#include "cmm/cManagerCMM_Profile.h"

#include "app/AppSettings.h"
#include "app/Locations.h"

#include <QComboBox>
#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace Qorva::DataStorage {

using CMM::cProfile;

namespace {

constexpr int NameRole = Qt::UserRole;
constexpr int PathRole = Qt::UserRole + 1;

QString workingText(int model, const cProfile::ptr_t& profile)
{
    const QString description = profile ? profile->description() : QString();
    QString title;
    switch (model) {
    case CMM::ColorSpace_Gray: title = QCoreApplication::translate("Profiles", "Grayscale"); break;
    case CMM::ColorSpace_RGB:
    case CMM::ColorSpace_Indexed: title = QCoreApplication::translate("Profiles", "RGB"); break;
    case CMM::ColorSpace_CMYK: title = QCoreApplication::translate("Profiles", "CMYK"); break;
    default: return description;
    }
    return QCoreApplication::translate("Profiles", "Working %1 - %2").arg(title, description);
}

int modelOf(const cProfile::ptr_t& profile)
{
    return profile ? CMM::colorModelFromSignature(profile->colorSpace) : 0;
}

// Appends items, starting a new group (after a separator) whenever the group key changes.
class MenuWriter {
public:
    explicit MenuWriter(QComboBox* combo) : m_combo(combo) { }
    void add(const QString& text, const QString& name, const QString& path, int groupKey)
    {
        if (groupKey != m_group && m_combo->count() > 0)
            m_combo->insertSeparator(m_combo->count());
        m_group = groupKey;
        m_combo->addItem(text, name);
        if (!path.isEmpty())
            m_combo->setItemData(m_combo->count() - 1, path, PathRole);
    }

private:
    QComboBox* m_combo;
    int m_group = -1;
};

// A key for a group: the name's prefix character, with the model in the all-models list.
int groupKey(const QString& name, int model = 0) { return (model << 16) | int(name.isEmpty() ? 0 : name.at(0).unicode()); }
constexpr int WorkingGroup = 0x7fffffff;

struct DynamicFile {
    QString name, description, path;
    int model;
};

// The ICC files of the system colour folder of one model (0: models 1 to 4) that no registered name
// resolves yet.
std::vector<DynamicFile> dynamicFiles(const cManagerCMM_Profile& registry, int model)
{
    std::vector<DynamicFile> files;
    for (const QString& path :
        Locations::list(Locations::ColorProfiles, L"*.icm;*.icc", Locations::Duplicates::KeepFirst)) {
        cProfile::ptr_t profile(new cProfile);
        if (!profile->load(path))
            continue;
        const int m = modelOf(profile);
        if (model ? m != model : (m < 1 || m > 4))
            continue;
        const QString name = QLatin1Char('~') + profile->description();
        if (registry.getProfile(name))
            continue;
        files.push_back({ name, profile->description(), path, m });
    }
    return files;
}

} // namespace

QString cManagerCMM_Profile::profileDescription(const cProfile::ptr_t& profile, QChar prefix)
{
    return prefix + (profile ? profile->description() : QString());
}

void cManagerCMM_Profile::fillProfileMenu(QComboBox* combo, int model, bool addWorking, bool addScreens)
{
    std::lock_guard lock(cmmLock());
    const bool dynamic
        = applicationSettingsGroup(QStringLiteral("Profiles")).value(QStringLiteral("DynamicProfiles"), false).toBool();
    combo->clear();
    MenuWriter menu(combo);
    const std::map<QString, Entry> registered = *profiles;
    if (model != 0) {
        if (addWorking) {
            const QString name = workingProfileName(model);
            menu.add(workingText(model, getProfile(name)), name, {}, WorkingGroup);
        }
        for (const auto& [name, entry] : registered) {
            if (name.startsWith(QLatin1Char('~')) && !dynamic)
                continue;
            const bool screen = name.contains(QLatin1String("*SCREEN"));
            if ((screen && !addScreens) || modelOf(entry.profile) != model)
                continue;
            const QString description = entry.profile->description();
            const QString text = screen ? QCoreApplication::translate("Profiles", "Display%1 - %2")
                                              .arg(name.mid(7).toInt() + 1)
                                              .arg(description)
                                        : description;
            menu.add(text, name, {}, groupKey(name));
        }
        if (dynamic)
            for (const DynamicFile& f : dynamicFiles(*this, model))
                menu.add(f.description, f.name, f.path, groupKey(f.name));
        return;
    }

    if (addWorking)
        for (const auto& [pairModel, name] : working)
            menu.add(workingText(pairModel, getProfile(name)), name, {}, WorkingGroup);
    struct Record {
        QString name, description, path;
        int rank, model;
    };
    auto rankOf = [](int m) {
        switch (m) {
        case CMM::ColorSpace_LAB: return 0;
        case CMM::ColorSpace_RGB: return 1;
        case CMM::ColorSpace_CMYK: return 2;
        case CMM::ColorSpace_Gray: return 3;
        default: return 4;
        }
    };
    std::vector<Record> records;
    for (const auto& [name, entry] : registered) {
        const int m = modelOf(entry.profile);
        if ((name.startsWith(QLatin1Char('~')) && !dynamic) || name.contains(QLatin1String("*SCREEN")) || m < 1 || m > 4)
            continue;
        records.push_back({ name, entry.profile->description(), {}, rankOf(m), m });
    }
    if (dynamic)
        for (const DynamicFile& f : dynamicFiles(*this, 0))
            records.push_back({ f.name, f.description, f.path, rankOf(f.model), f.model });
    std::stable_sort(records.begin(), records.end(),
        [](const Record& a, const Record& b) { return a.rank != b.rank ? a.rank < b.rank : a.name < b.name; });
    for (const Record& r : records)
        menu.add(r.description, r.name, r.path, groupKey(r.name, r.model));
}

cProfile::ptr_t cManagerCMM_Profile::selectedProfile(QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return {};
    const QString name = combo->itemData(index, NameRole).toString();
    if (name.isEmpty())
        return {};
    if (name.startsWith(QLatin1Char('~'))) {
        if (cProfile::ptr_t p = getProfile(name))
            return p;
        const QString path = combo->itemData(index, PathRole).toString();
        if (path.isEmpty())
            return {};
        return getProfile(importProfile(path, QLatin1Char('~'), 0));
    }
    return getProfile(name);
}

} // namespace Qorva::DataStorage
