#include "app/OptionSet.h"

#include "app/Logger.h"

#include <QCoreApplication>
#include <QStringList>

#include <limits>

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
    // The set changes only once the whole text has been read.
    QList<QPair<int, QString>> read;
    for (int i = 2; i < pieces.size(); ++i) {
        const QStringList parts = pieces.at(i).split(valueSep, Qt::KeepEmptyParts);
        if (parts.size() != 2)
            return false;
        const QString& idText = parts.at(0);
        bool digits = !idText.isEmpty() && idText.size() <= 10;
        for (QChar c : idText)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const qulonglong id = digits ? idText.toULongLong(&ok, 10) : 0;
        if (!ok || id > qulonglong(std::numeric_limits<int>::max())) {
            qCWarning(logKernel()).noquote()
                << QStringLiteral("OptionSet: option id \"%1\" is no number from 0 to %2; the text is not taken")
                       .arg(idText.left(64))
                       .arg(std::numeric_limits<int>::max());
            return false;
        }
        read.append({int(id), field(parts.at(1))});
    }
    name = field(head.at(1));
    version = field(ver.at(1));
    m_index.clear();
    m_indexed = {};
    options = std::move(read);
    return true;
}

QString OptionSet::toString() const
{
    QString out = QStringLiteral("name{=}%1{;}version{=}%2").arg(escapeField(name), QStringLiteral("1.1"));
    for (const auto& option : options)
        out += QStringLiteral("{;}%1{=}%2").arg(static_cast<uint>(option.first)).arg(escapeField(option.second));
    return out;
}

int OptionSet::find(int id) const
{
    if (!m_indexed.isSharedWith(options) || m_indexed.size() != options.size()) {
        m_index.clear();
        m_index.reserve(options.size());
        for (int i = 0; i < options.size(); ++i) {
            if (!m_index.contains(options.at(i).first))
                m_index.insert(options.at(i).first, i);
        }
        m_indexed = options;
    }
    const int i = m_index.value(id, -1);
    return i < options.size() && (i < 0 || options.at(i).first == id) ? i : -1;
}

QString OptionSet::text(int id, const QString& defaultValue) const
{
    const int i = find(id);
    return i < 0 ? defaultValue : options.at(i).second;
}

int OptionSet::intValue(int id, int defaultValue) const
{
    const int i = find(id);
    return i < 0 ? defaultValue : options.at(i).second.toInt(nullptr, 10);
}

bool OptionSet::boolValue(int id, bool defaultValue) const
{
    const int i = find(id);
    return i < 0 ? defaultValue : options.at(i).second.toInt(nullptr, 10) != 0;
}

void OptionSet::setText(int id, const QString& value)
{
    const int i = find(id);
    // The index's copy lets go for the change, so that the list is not copied, and shares the
    // changed list again afterwards.
    m_indexed = {};
    if (i >= 0) {
        options[i].second = value;
    } else {
        options.append({id, value});
        m_index.insert(id, options.size() - 1);
    }
    m_indexed = options;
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
    // Translation sources are UTF-8, as the catalogues store them.
    const QByteArray source = base.toUtf8();
    return QCoreApplication::translate(context, source.constData()) + suffix;
}

} // namespace Qorva
