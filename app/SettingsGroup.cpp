#include "app/SettingsGroup.h"

#include <QLocale>

namespace Qorva {

SettingsGroupRO::SettingsGroupRO(ISettings* store, const QString& groupName)
    : settings(store), name(trimSlashes(groupName)), m_prefix(groupPrefix(groupName))
{
}

SettingsGroupRO::SettingsGroupRO(const SettingsGroupRO& parent, const QString& groupName)
    : SettingsGroupRO(parent.settings, parent.fullKey(groupName))
{
}

QString SettingsGroupRO::trimSlashes(const QString& text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char('/'))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char('/'))
        --end;
    return text.mid(begin, end - begin);
}

QString SettingsGroupRO::groupPrefix(const QString& text)
{
    QString trimmed = trimSlashes(text);
    if (!trimmed.isEmpty())
        trimmed += QLatin1Char('/');
    return trimmed;
}

QStringList SettingsGroupRO::filterKeys(const QStringList& keys, const QString& prefix)
{
    if (prefix.isEmpty())
        return keys;
    QStringList result;
    for (const QString& key : keys) {
        if (key.startsWith(prefix, Qt::CaseInsensitive))
            result.append(key.mid(prefix.size()));
    }
    return result;
}

QString SettingsGroupRO::prefix() const
{
    if (isArray && index > 0)
        return m_prefix + QString::number(index) + QLatin1Char('/');
    return m_prefix;
}

QString SettingsGroupRO::fullKey(const QString& key) const { return prefix() + trimSlashes(key); }

QVariant SettingsGroupRO::value(const QString& key, const QVariant& defaultValue) const
{
    return settings->value(fullKey(key), defaultValue);
}

bool SettingsGroupRO::contains(const QString& key) const { return settings->contains(fullKey(key)); }

bool SettingsGroupRO::exists() const { return settings->contains(prefix()); }

QStringList SettingsGroupRO::keys() const { return filterKeys(settings->allKeys(), prefix()); }

QStringList SettingsGroupRO::childGroups() const
{
    QStringList groups;
    for (const QString& key : keys()) {
        const int slash = key.indexOf(QLatin1Char('/'));
        if (slash > 0) {
            const QString group = key.left(slash);
            if (!groups.contains(group, Qt::CaseSensitive))
                groups.append(group);
        }
    }
    return groups;
}

QStringList SettingsGroupRO::childKeys() const
{
    QStringList result;
    for (const QString& key : keys()) {
        if (!key.contains(QLatin1Char('/')))
            result.append(key);
    }
    return result;
}

void SettingsGroupRO::setArrayIndex(int i)
{
    index = i + 1;
    if (index > maxIndex)
        maxIndex = index;
}

bool SettingsGroupRW::isWritable() const { return settings->isWritable(); }

void SettingsGroupRW::setValue(const QString& key, const QVariant& value) { settings->setValue(fullKey(key), value); }

void SettingsGroupRW::remove(const QString& key) { settings->remove(fullKey(key)); }

SettingsArrayRO::SettingsArrayRO(const SettingsGroupRO& parent, const QString& arrayName)
    : SettingsGroupRO(parent, arrayName)
{
    m_size = settings->value(fullKey(QStringLiteral("size")), QVariant()).toInt();
    isArray = true;
}

SettingsArrayRW::SettingsArrayRW(const SettingsGroupRO& parent, const QString& arrayName, int arraySize)
    : SettingsGroupRW(parent, arrayName)
{
    isArray = true;
    const QString sizeKey = fullKey(QStringLiteral("size"));
    if (arraySize >= 0) {
        settings->setValue(sizeKey, QVariant(arraySize));
        m_size = arraySize;
    } else {
        settings->remove(sizeKey);
        writeSizeOnClose = true;
    }
}

SettingsArrayRW::~SettingsArrayRW()
{
    if (writeSizeOnClose) {
        index = 0;
        if (maxIndex >= 0)
            settings->setValue(fullKey(QStringLiteral("size")), QVariant(maxIndex));
    }
}

QString colorToSettingsText(const QColor& color)
{
    return QStringLiteral("RGB(%1/%2/%3)")
        .arg(color.redF(), 0, 'f', 5)
        .arg(color.greenF(), 0, 'f', 5)
        .arg(color.blueF(), 0, 'f', 5);
}

QColor colorFromSettingsText(const QString& text)
{
    QString s = text;
    if (s.startsWith(QLatin1String("RGB"), Qt::CaseInsensitive))
        s = s.mid(3);
    if (s.size() >= 2 && s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        const QStringList parts = s.mid(1, s.size() - 2).split(QLatin1Char('/'), Qt::KeepEmptyParts);
        if (parts.size() != 3)
            return QColor(Qt::white);
        const QLocale c = QLocale::c();
        auto component = [&](const QString& part) {
            const double v = c.toDouble(part);
            return v >= 0.0 ? qMin(v, 1.0) : 0.0; // NaN reads as 0 as well
        };
        QColor color;
        color.setRgbF(component(parts[0]), component(parts[1]), component(parts[2]), 1.0);
        return color;
    }
    if (text.startsWith(QLatin1Char('#'))) {
        auto pair = [&](int at) {
            bool ok = false;
            const int v = text.mid(1 + at, 2).toInt(&ok, 16);
            return ok && v >= 0 && v <= 255 ? v : 0;
        };
        return QColor(pair(0), pair(2), pair(4), 255);
    }
    return QColor(Qt::white);
}

} // namespace Qorva
