#pragma once
// The named parameter sets of one family of adjustment panels: built-in presets (names beginning
// with ".") from the file beside the program and user presets from and to the user's file, the
// exchange files of import and export, and the change signal every presets bar of the family
// listens to. What a preset holds is the family's payload, handled only through its virtuals.
//
// Limits: a stored or exchange file is read through the settings XML reader with its own bounds;
// the array's "size" key never drives a loop: only the elements present in the file are visited.
#include "app/SettingsGroup.h"
#include "app/SettingsXML.h"
#include "storage/core/RefCounted.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace Qorva::Document {

class Presets : public QObject
{
    Q_OBJECT

public:
    struct Preset : Qorva::RefCounted<Qorva::MultiThreadedLocks>
    {
        using ptr_t = Qorva::SharedPtr<Preset>;
        ~Preset() override = default;
        virtual void Write(Qorva::SettingsGroupRW& group) const = 0;
        virtual void Read(const Qorva::SettingsGroupRO& group) = 0;
        virtual bool IsDefault() const = 0;
        virtual bool IsEqual(const Preset* other) const = 0;
    };

    explicit Presets(const char* familyName);
    ~Presets() override;

    void Load(bool builtIn);
    // Writes every user preset to the user file; true when the file was written. A failed write
    // keeps the store modified, so that the next Flush (or the exit) tries again.
    bool Save();
    void Flush();
    QString FindName(const Preset::ptr_t& payload);
    void Set(const QString& name, const Preset::ptr_t& payload);
    void Erase(const QString& name);
    QString NewCustomName();

    void Export(Qorva::ISettings& settings, const QStringList& names);
    bool ReadNames(Qorva::ISettings& settings, QStringList& names);
    void Import(Qorva::ISettings& settings, const QStringList& names, bool replace, bool deleteAll);

    virtual void CreatePreset(Preset::ptr_t& payload) = 0;

    // The files of the family: the built-in one beside the program and the user's one.
    virtual QString builtInPath() const;
    virtual QString userPath() const;
    QString groupName() const { return QStringLiteral("%1Preset").arg(familyName); }
    bool isModified() const { return modified; }

    QString familyName;
    std::map<QString, Preset::ptr_t> presets;

signals:
    void changed(const QString& key, int action);

private:
    // The element indexes of the array that the file holds, in order: "size" alone drives nothing.
    static std::vector<int> presentElements(const Qorva::SettingsGroupRO& array);

    bool modified = false;
    int nameCounter = 1;
    QRecursiveMutex mutex;
};

} // namespace Qorva::Document
