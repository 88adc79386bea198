#include "formats/presets/Presets.h"

#include "app/Locations.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <set>

namespace Qorva::Document {

namespace {

bool isBuiltInName(const QString& name) { return name.startsWith(QLatin1Char('.')); }

bool holdsGroup(const Qorva::SettingsGroupRO& parent, const QString& name)
{
    return !Qorva::SettingsGroupRO(parent, name).keys().isEmpty();
}

} // namespace

Presets::Presets(const char* family) : familyName(QString::fromLatin1(family)) {}

Presets::~Presets()
{
    // A failed write here logs in the settings layer and keeps the old file.
    try {
        QMutexLocker lock(&mutex);
        if (modified)
            Save();
    } catch (...) {
    }
}

QString Presets::builtInPath() const
{
    return Locations::filePath(Locations::QorvaPresets, familyName + QStringLiteral(".presets"));
}

QString Presets::userPath() const
{
    return Locations::filePath(Locations::UserPresets, familyName + QStringLiteral(".presets"));
}

std::vector<int> Presets::presentElements(const Qorva::SettingsGroupRO& array)
{
    std::set<int> present;
    const int size = array.size();
    for (const QString& key : array.keys()) {
        const int slash = key.indexOf(QLatin1Char('/'));
        bool ok = false;
        const int index = slash > 0 ? key.left(slash).toInt(&ok) : 0;
        if (ok && index >= 1 && index <= size)
            present.insert(index);
    }
    return {present.begin(), present.end()};
}

void Presets::Load(bool builtIn)
{
    Qorva::SettingsXML file(builtIn ? builtInPath() : userPath(), true);
    if (file.status() != 0)
        return;
    QMutexLocker lock(&mutex);
    const Qorva::SettingsGroupRO group(&file, groupName());
    Qorva::SettingsArrayRO array(group, QStringLiteral("presets"));
    for (const int index : presentElements(array)) {
        array.setArrayIndex(index - 1);
        QString name = array.value(QStringLiteral("Name")).toString();
        if (name.isEmpty())
            continue;
        if (builtIn)
            name.prepend(QLatin1Char('.'));
        Preset::ptr_t payload;
        CreatePreset(payload);
        if (holdsGroup(array, QStringLiteral("PresetData")))
            payload->Read(Qorva::SettingsGroupRO(array, QStringLiteral("PresetData")));
        else
            payload->Read(array);
        if (payload->IsDefault())
            continue;
        presets.emplace(name, payload);
    }
}

bool Presets::Save()
{
    Qorva::SettingsXML file(userPath(), false);
    QMutexLocker lock(&mutex);
    Qorva::SettingsGroupRW root(&file, QString());
    root.remove(groupName());
    if (!presets.empty()) {
        const Qorva::SettingsGroupRW group(&file, groupName());
        Qorva::SettingsArrayRW array(group, QStringLiteral("presets"), -1);
        int next = 0;
        for (const auto& [name, payload] : presets) {
            if (isBuiltInName(name) || payload->IsDefault())
                continue;
            array.setArrayIndex(next++);
            array.setValue(QStringLiteral("Name"), name);
            Qorva::SettingsGroupRW data(array, QStringLiteral("PresetData"));
            payload->Write(data);
        }
    }
    file.sync();
    // A failed write stays pending: the store stays modified, so Flush and the exit try again.
    modified = file.status() != 0;
    return !modified;
}

void Presets::Flush()
{
    QMutexLocker lock(&mutex);
    if (modified)
        Save();
}

QString Presets::FindName(const Preset::ptr_t& payload)
{
    if (payload->IsDefault())
        return QStringLiteral("Default");
    QMutexLocker lock(&mutex);
    for (const auto& [name, stored] : presets)
        if (stored->IsEqual(payload.get()))
            return name;
    return QStringLiteral("Custom");
}

void Presets::Set(const QString& name, const Preset::ptr_t& payload)
{
    QMutexLocker lock(&mutex);
    presets[name] = payload;
    modified = true;
}

void Presets::Erase(const QString& name)
{
    {
        QMutexLocker lock(&mutex);
        if (presets.erase(name) == 0)
            return;
        modified = true;
    }
    emit changed(name, 2);
}

QString Presets::NewCustomName()
{
    const QString base = QCoreApplication::translate("DocumentFilters", "Custom");
    QString candidate;
    do {
        candidate = QStringLiteral("%1_%2").arg(base).arg(nameCounter++);
    } while (presets.count(candidate) != 0);
    return candidate;
}

void Presets::Export(Qorva::ISettings& settings, const QStringList& names)
{
    if (!settings.isWritable())
        return;
    QMutexLocker lock(&mutex);
    Qorva::SettingsGroupRW root(&settings, QString());
    root.remove(groupName());
    if (presets.empty())
        return;
    const Qorva::SettingsGroupRW group(&settings, groupName());
    Qorva::SettingsArrayRW array(group, QStringLiteral("presets"), -1);
    int next = 0;
    for (const QString& name : names) {
        const auto it = presets.find(name);
        if (it == presets.end())
            continue;
        array.setArrayIndex(next++);
        array.setValue(QStringLiteral("Name"), name);
        it->second->Write(array);
    }
}

bool Presets::ReadNames(Qorva::ISettings& settings, QStringList& names)
{
    const Qorva::SettingsGroupRO group(&settings, groupName());
    Qorva::SettingsArrayRO array(group, QStringLiteral("presets"));
    const std::vector<int> present = presentElements(array);
    for (const int index : present) {
        array.setArrayIndex(index - 1);
        const QString name = array.value(QStringLiteral("Name")).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    return !present.empty();
}

void Presets::Import(Qorva::ISettings& settings, const QStringList& names, bool replace, bool deleteAll)
{
    if (settings.status() != 0)
        return;
    QMutexLocker lock(&mutex);
    if (deleteAll)
        for (auto it = presets.begin(); it != presets.end();)
            it = isBuiltInName(it->first) ? std::next(it) : presets.erase(it);
    const Qorva::SettingsGroupRO group(&settings, groupName());
    Qorva::SettingsArrayRO array(group, QStringLiteral("presets"));
    for (const int index : presentElements(array)) {
        array.setArrayIndex(index - 1);
        QString name = array.value(QStringLiteral("Name")).toString();
        if (name.isEmpty() || !names.contains(name))
            continue;
        if (const auto it = presets.find(name); it != presets.end()) {
            if (replace) {
                it->second->Read(array);
                if (it->second->IsDefault())
                    presets.erase(it);
                continue;
            }
            const QString base = name;
            for (int k = 1; presets.count(name) != 0; ++k)
                name = QStringLiteral("%1%2").arg(base).arg(k);
        }
        Preset::ptr_t payload;
        CreatePreset(payload);
        payload->Read(array);
        if (!payload->IsDefault())
            presets.emplace(name, payload);
    }
    modified = true;
    emit changed(QString(), 0);
}

} // namespace Qorva::Document
