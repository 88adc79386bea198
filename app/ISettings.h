#pragma once
// The abstract key-value store behind every option of the program, and the Qt store over it.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Qorva {

class ISettings
{
public:
    virtual ~ISettings() = default;
    virtual void clear() = 0;
    virtual void sync() = 0;
    virtual int status() const = 0;
    virtual bool isWritable() const = 0;
    virtual QString fileName() const = 0;
    virtual bool hasKeys() const = 0;
    virtual QStringList allKeys() const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;

    bool modified = false;
};

template <class Store>
class TSettings;

// Forwards to a Qt settings store it does not own.
template <>
class TSettings<QSettings> : public ISettings
{
public:
    explicit TSettings(QSettings* store = nullptr) : settings(store) {}

    void clear() override
    {
        modified = true;
        settings->clear();
    }
    void sync() override
    {
        settings->sync();
        modified = false;
    }
    int status() const override { return static_cast<int>(settings->status()); }
    bool isWritable() const override { return settings->isWritable(); }
    QString fileName() const override { return settings->fileName(); }
    bool hasKeys() const override { return !settings->allKeys().isEmpty(); }
    QStringList allKeys() const override { return settings->allKeys(); }
    void setValue(const QString& key, const QVariant& value) override
    {
        modified = true;
        settings->setValue(key, value);
    }
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override
    {
        return settings->value(key, defaultValue);
    }
    void remove(const QString& key) override
    {
        modified = true;
        settings->remove(key);
    }
    bool contains(const QString& key) const override { return settings->contains(key); }

    QSettings* settings = nullptr;
};

// Organisation of the settings store and of the shared folders.
QString organizationName();
QString organizationDisplayName();
// The product's key path below a registry root, as the product names it.
QString registryKeyPath();
QString platformName();

// A value that lives in the machine's configuration: an environment variable of the same name
// when it is set, else the product's store in system scope, else in user scope (which itself
// falls back to the system scope). An invalid QVariant when none holds it.
QVariant machineValue(const QString& name);

} // namespace Qorva
