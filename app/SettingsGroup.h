#pragma once
// Scope objects over a settings store: a group path, and arrays of numbered elements with a
// "size" key. Keys given to a scope are relative to its path.
#include "app/ISettings.h"

#include <QColor>

namespace Qorva {

class SettingsGroupRO
{
public:
    SettingsGroupRO(ISettings* store, const QString& groupName);
    SettingsGroupRO(const SettingsGroupRO& parent, const QString& groupName);
    SettingsGroupRO(const SettingsGroupRO&) = default;
    SettingsGroupRO& operator=(const SettingsGroupRO&) = default;
    virtual ~SettingsGroupRO() = default;

    virtual bool isWritable() const { return false; }

    static QString trimSlashes(const QString& text);
    static QString groupPrefix(const QString& text);
    static QStringList filterKeys(const QStringList& keys, const QString& prefix);

    QString groupName() const { return name; }
    // The path of the current element (arrays) or of the group, with its trailing '/'.
    QString prefix() const;
    QString fullKey(const QString& key) const;

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    bool contains(const QString& key) const;

    bool exists() const;
    QStringList keys() const;
    QStringList childGroups() const;
    QStringList childKeys() const;

    void setArrayIndex(int i);
    int size() const { return m_size; }
    int arrayIndex() const { return index; }
    ISettings* store() const { return settings; }

protected:
    ISettings* settings = nullptr;
    QString name;
    QString m_prefix;
    int index = 0;
    int maxIndex = 0;
    int m_size = 0;
    bool isArray = false;
};

class SettingsGroupRW : public SettingsGroupRO
{
public:
    SettingsGroupRW(ISettings* store, const QString& groupName) : SettingsGroupRO(store, groupName) {}
    SettingsGroupRW(const SettingsGroupRO& parent, const QString& groupName) : SettingsGroupRO(parent, groupName) {}

    bool isWritable() const override;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
};

class SettingsArrayRO : public SettingsGroupRO
{
public:
    SettingsArrayRO(const SettingsGroupRO& parent, const QString& arrayName);
};

class SettingsArrayRW : public SettingsGroupRW
{
public:
    // A size of 0 or more is written at once; a negative size writes the count of the elements
    // selected so far when the scope ends.
    SettingsArrayRW(const SettingsGroupRO& parent, const QString& arrayName, int arraySize);
    SettingsArrayRW(const SettingsArrayRW&) = delete;
    SettingsArrayRW& operator=(const SettingsArrayRW&) = delete;
    ~SettingsArrayRW() override;

private:
    bool writeSizeOnClose = false;
};

// Colours in settings: "RGB(r/g/b)" with components in 0..1; "#rrggbb" is read as well.
QString colorToSettingsText(const QColor& color);
QColor colorFromSettingsText(const QString& text);

} // namespace Qorva
