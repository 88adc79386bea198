#include "app/OptionSet.h"

#include <QCoreApplication>
#include <QStringList>

namespace Qorva {

namespace {

// In the current form a '{' inside a name or value is written as "{{}" and a ';' as "{:}": no field
// can then hold a separator ("{;}" or "{=}"), nor the ";version=1.0;" that makes the reader take
// the older form. Every '{' of an escaped field starts one of the two escapes. Texts written before
// ';' was escaped read the same, since their fields hold no "{:}".
QString escapeField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('{'))
            out += QLatin1String("{{}");
        else if (c == QLatin1Char(';'))
            out += QLatin1String("{:}");
        else
            out += c;
    }
    return out;
}

// Reads the escapes left to right, so that an escaped "{:}" of the original ("{{}:}") stays "{:}".
QString unescapeField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{') && i + 2 < text.size() && text.at(i + 2) == QLatin1Char('}')) {
            if (text.at(i + 1) == QLatin1Char('{')) {
                out += QLatin1Char('{');
                i += 2;
                continue;
            }
            if (text.at(i + 1) == QLatin1Char(':')) {
                out += QLatin1Char(';');
                i += 2;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

} // namespace

bool OptionSet::fromString(const QString& textForm)
{
    if (textForm.isEmpty())
        return false;
    const bool older = textForm.contains(QLatin1String(";version=1.0;"), Qt::CaseSensitive);
    const QString fieldSep = older ? QStringLiteral(";") : QStringLiteral("{;}");
    const QString valueSep = older ? QStringLiteral("=") : QStringLiteral("{=}");
    auto field = [older](const QString& part) { return older ? part : unescapeField(part); };

    const QStringList pieces = textForm.split(fieldSep, Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return false;
    const QStringList head = pieces.at(0).split(valueSep, Qt::KeepEmptyParts);
    const QStringList ver = pieces.at(1).split(valueSep, Qt::KeepEmptyParts);
    if (head.size() != 2 || head.at(0) != QLatin1String("name") || ver.size() != 2
        || ver.at(0) != QLatin1String("version"))
        return false;
    name = field(head.at(1));
    version = field(ver.at(1));
    options.clear();
    for (int i = 2; i < pieces.size(); ++i) {
        const QStringList parts = pieces.at(i).split(valueSep, Qt::KeepEmptyParts);
        if (parts.size() != 2)
            return false;
        bool ok = false;
        const uint id = parts.at(0).toUInt(&ok, 10);
        options.append({static_cast<int>(ok ? id : 0u), field(parts.at(1))});
    }
    return true;
}

QString OptionSet::toString() const
{
    QString out = QStringLiteral("name{=}%1{;}version{=}%2").arg(escapeField(name), QStringLiteral("1.1"));
    for (const auto& option : options)
        out += QStringLiteral("{;}%1{=}%2").arg(static_cast<uint>(option.first)).arg(escapeField(option.second));
    return out;
}

QString OptionSet::text(int id, const QString& defaultValue) const
{
    for (const auto& option : options) {
        if (option.first == id)
            return option.second;
    }
    return defaultValue;
}

int OptionSet::intValue(int id, int defaultValue) const
{
    for (const auto& option : options) {
        if (option.first == id)
            return option.second.toInt(nullptr, 10);
    }
    return defaultValue;
}

bool OptionSet::boolValue(int id, bool defaultValue) const
{
    for (const auto& option : options) {
        if (option.first == id)
            return option.second.toInt(nullptr, 10) != 0;
    }
    return defaultValue;
}

void OptionSet::setText(int id, const QString& value)
{
    for (auto& option : options) {
        if (option.first == id) {
            option.second = value;
            return;
        }
    }
    options.append({id, value});
}

void OptionSet::setInt(int id, int value) { setText(id, QString::number(value)); }

void OptionSet::setBool(int id, bool value) { setText(id, value ? QStringLiteral("1") : QStringLiteral("0")); }

QString OptionSet::displayName(const char* context) const
{
    if (!context || !*context || name.isEmpty())
        return name;
    QString base = name;
    QString suffix;
    if (base.endsWith(QLatin1Char('*'))) {
        base.chop(1);
        suffix = QStringLiteral("*");
        while (base.endsWith(QLatin1Char(' '))) {
            base.chop(1);
            suffix.prepend(QLatin1Char(' '));
        }
    }
    const QByteArray source = base.toLatin1();
    return QCoreApplication::translate(context, source.constData()) + suffix;
}

} // namespace Qorva
