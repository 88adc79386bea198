#include "app/SettingsXML.h"

#include "app/Logger.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QSaveFile>
#include <QSize>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <exception>
#include <limits>
#include <vector>

namespace Qorva {

void registerSettingsTypes()
{
    static const bool once = [] {
        qRegisterMetaType<AdobeEnumerated>("AdobeEnumerated");
        qRegisterMetaType<AdobeUntF>("AdobeUntF");
        QMetaType::registerConverter<AdobeEnumerated, QPair<quint32, quint32>>(
            [](const AdobeEnumerated& v) { return QPair<quint32, quint32>(v); });
        QMetaType::registerConverter<AdobeUntF, QPair<quint32, double>>(
            [](const AdobeUntF& v) { return QPair<quint32, double>(v); });
        return true;
    }();
    (void)once;
}

QByteArray fourCCToBytes(quint32 code)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

quint32 bytesToFourCC(const QByteArray& bytes)
{
    quint32 code = 0;
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        code |= quint32(static_cast<unsigned char>(bytes[i])) << (24 - 8 * i);
    return code;
}

// ---------------------------------------------------------------------------------------------
// SettingsMap

void SettingsMap::clear()
{
    map.clear();
    modified = true;
}

void SettingsMap::setValue(const QString& key, const QVariant& value)
{
    map.insert(key, value);
    modified = true;
}

QVariant SettingsMap::value(const QString& key, const QVariant& defaultValue) const
{
    const auto it = map.constFind(key);
    return it == map.cend() ? defaultValue : it.value();
}

void SettingsMap::remove(const QString& key)
{
    modified = true;
    if (key.isEmpty()) {
        map.clear();
        return;
    }
    // Keys that begin with the text form one run from its lower bound on.
    auto it = map.lowerBound(key);
    while (it != map.end() && it.key().startsWith(key, Qt::CaseSensitive))
        it = map.erase(it);
}

bool SettingsMap::contains(const QString& key) const
{
    const bool endsWithSlash = key.endsWith(QLatin1Char('/'));
    for (auto it = map.lowerBound(key); it != map.cend() && it.key().startsWith(key, Qt::CaseSensitive); ++it) {
        const QString& stored = it.key();
        if (stored.size() == key.size() || endsWithSlash || stored.at(key.size()) == QLatin1Char('/'))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// SettingsXML: store

const QString SettingsXML::nilKey = QStringLiteral("@{nil}@");

QString& SettingsXML::lastError()
{
    thread_local QString error;
    return error;
}

SettingsXML::SettingsXML(const QString& fileName, bool loadNow) : m_fileName(fileName)
{
    if (loadNow)
        load();
}

SettingsXML::SettingsXML(QByteArray* data, bool loadNow) : m_data(data)
{
    if (loadNow)
        load();
}

SettingsXML::~SettingsXML()
{
    // A write-back that fails here (even for want of memory) leaves the old text as it was.
    try {
        SettingsXML::sync();
    } catch (const std::exception& e) {
        qCWarning(logKernel()).noquote()
            << QStringLiteral("SettingsXML::sync(%1): %2; the old settings are kept").arg(where(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        qCWarning(logKernel()).noquote() << QStringLiteral("SettingsXML::sync(%1) failed; the old settings are kept").arg(where());
    }
}

QString SettingsXML::where() const
{
    return m_data ? QString::number(reinterpret_cast<quintptr>(m_data)) : m_fileName;
}

bool SettingsXML::load()
{
    m_status = 1;
    QFile file;
    QBuffer buffer;
    QIODevice* device = nullptr;
    if (m_data) {
        buffer.setBuffer(m_data);
        device = &buffer;
    } else {
        file.setFileName(m_fileName);
        device = &file;
    }
    if (device->open(QIODevice::ReadOnly) && device->isReadable()) {
        // One byte past the limit tells a file at the limit from a larger one.
        const QByteArray bytes = device->read(kMaxFileBytes + 1);
        if (readDocument(bytes, *this))
            m_status = 0;
    }
    if (m_status != 0 && !lastError().isEmpty())
        qCWarning(logKernel()).noquote() << QStringLiteral("SettingsXML::load(%1): %2").arg(where(), lastError());
    modified = false;
    return m_status == 0;
}

void SettingsXML::sync()
{
    if (!modified)
        return;
    bool written = false;
    if (m_data) {
        // The caller's bytes change only once the new text is complete.
        QByteArray text;
        QBuffer buffer(&text);
        written = buffer.open(QIODevice::WriteOnly) && writeDocument(&buffer, *this);
        if (written)
            m_data->swap(text);
    } else {
        const QFileInfo info(m_fileName);
        QDir().mkpath(info.absolutePath());
        // The old file stays whole until the new text is complete.
        QSaveFile file(m_fileName);
        written = file.open(QIODevice::WriteOnly) && writeDocument(&file, *this) && file.commit();
    }
    m_status = written ? 0 : 1;
    if (!written && !lastError().isEmpty())
        qCWarning(logKernel()).noquote() << QStringLiteral("SettingsXML::sync(%1): %2").arg(where(), lastError());
    // A failed write stays pending, so that a later sync tries again.
    modified = !written;
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

enum class Kind { Group, Item, Array, AItem, Other };

struct Open
{
    Kind kind;
    QString path; // the key prefix of what this element holds: "A/B/" inside groups A and B
    bool content = false;
};

Kind kindOf(QStringView name)
{
    if (name.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
        return Kind::Group;
    if (name.compare(QLatin1String("item"), Qt::CaseInsensitive) == 0)
        return Kind::Item;
    if (name.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0)
        return Kind::Array;
    if (name.compare(QLatin1String("aitem"), Qt::CaseInsensitive) == 0)
        return Kind::AItem;
    return Kind::Other;
}

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

QString SettingsXML::elementPath(const QStringList& names)
{
    if (names.isEmpty())
        return {};
    return names.join(QLatin1Char('/')) + QLatin1Char('/');
}

QString SettingsXML::encodeName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("_x_");
    QString out;
    out.reserve(name.size());
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool escapeUnderscore = c == QLatin1Char('_') && i + 1 < name.size() && name.at(i + 1) == QLatin1Char('x');
        const bool valid = isAsciiLetter(c) || (c == QLatin1Char('_') && !escapeUnderscore)
            || (i > 0 && (isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-')));
        if (valid)
            out += c;
        else
            out += QString::asprintf("_x%04X_", unsigned(c.unicode()));
    }
    return out;
}

QString SettingsXML::decodeName(const QString& name)
{
    if (!name.contains(QLatin1String("_x")))
        return name;
    if (name == QLatin1String("_x_"))
        return {};
    QString out;
    out.reserve(name.size());
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char('_') && i + 6 < name.size() && name.at(i + 1) == QLatin1Char('x')
            && isHex(name.at(i + 2)) && isHex(name.at(i + 3)) && isHex(name.at(i + 4)) && isHex(name.at(i + 5))
            && name.at(i + 6) == QLatin1Char('_')) {
            out += QChar(static_cast<ushort>(name.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 6;
        } else {
            out += name.at(i);
        }
    }
    return out;
}

namespace {

// The text of a settings file: a byte order mark or the first characters choose UTF-16 or UTF-32,
// otherwise the XML declaration may name the encoding, otherwise UTF-8. The reader then works on
// the decoded text, so that the checks below see the characters the XML reader will see.
bool decodeDocument(const QByteArray& bytes, QString& text, QString& error)
{
    const auto at = [&](int i) { return i < bytes.size() ? int(uchar(bytes[i])) : -1; };
    const int b0 = at(0), b1 = at(1), b2 = at(2), b3 = at(3);
    const char* name = nullptr;
    if ((b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF) || (b0 == 0 && b1 == 0 && b2 == 0 && b3 == '<'))
        name = "UTF-32BE";
    else if ((b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) || (b0 == '<' && b1 == 0 && b2 == 0 && b3 == 0))
        name = "UTF-32LE";
    else if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<'))
        name = "UTF-16BE";
    else if ((b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0))
        name = "UTF-16LE";
    QTextCodec* codec = name ? QTextCodec::codecForName(name) : nullptr;
    if (!codec && bytes.startsWith("<?xml")) {
        const int close = bytes.indexOf("?>");
        const QByteArray declaration = close > 0 && close < 1024 ? bytes.left(close) : QByteArray();
        const int key = declaration.indexOf("encoding");
        if (key > 0) {
            int i = key + 8;
            while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t'
                                              || declaration[i] == '\r' || declaration[i] == '\n'))
                ++i;
            const char quote = i < declaration.size() ? declaration[i] : '\0';
            const int stop = quote == '"' || quote == '\'' ? declaration.indexOf(quote, i + 1) : -1;
            if (stop > i) {
                const QByteArray encoding = declaration.mid(i + 1, stop - i - 1);
                codec = QTextCodec::codecForName(encoding);
                if (!codec) {
                    error = QStringLiteral("Encoding %1 is unsupported").arg(QString::fromLatin1(encoding));
                    return false;
                }
            }
        }
    }
    if (!codec)
        codec = QTextCodec::codecForMib(106); // UTF-8
    QTextCodec::ConverterState state;
    text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        error = QStringLiteral("Encountered incorrectly encoded content.");
        return false;
    }
    return true;
}

// Looks over the markup before the XML reader does: no document type declaration (settings have
// none, and it would bring entities and attribute defaults), and no element with more than
// kMaxAttributes attributes (the XML reader compares the attributes of an element pairwise).
bool checkMarkup(const QString& text, QString& error)
{
    const int n = text.size();
    const QChar* c = text.constData();
    auto skipPast = [&](int from, QLatin1String end) {
        const int found = text.indexOf(end, from);
        return found < 0 ? n : found + end.size();
    };
    int i = 0;
    while (i < n) {
        if (c[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        const QStringView rest = QStringView(text).mid(i);
        if (rest.startsWith(QLatin1String("<!--"))) {
            i = skipPast(i + 4, QLatin1String("-->"));
        } else if (rest.startsWith(QLatin1String("<![CDATA["))) {
            i = skipPast(i + 9, QLatin1String("]]>"));
        } else if (rest.startsWith(QLatin1String("<?"))) {
            i = skipPast(i + 2, QLatin1String("?>"));
        } else if (rest.startsWith(QLatin1String("<!"))) {
            error = QStringLiteral("Document type declarations are not allowed (offset %1)").arg(i);
            return false;
        } else {
            // A start or end tag: count the '=' outside quoted values up to the closing '>'.
            int attributes = 0;
            QChar quote;
            ++i;
            for (; i < n; ++i) {
                const QChar ch = c[i];
                if (!quote.isNull()) {
                    if (ch == quote)
                        quote = QChar();
                } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                    quote = ch;
                } else if (ch == QLatin1Char('=')) {
                    if (++attributes > SettingsXML::kMaxAttributes) {
                        error = QStringLiteral("An element holds more than %1 attributes (offset %2)")
                                    .arg(SettingsXML::kMaxAttributes)
                                    .arg(i);
                        return false;
                    }
                } else if (ch == QLatin1Char('>')) {
                    ++i;
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace

bool SettingsXML::readDocument(const QByteArray& bytes, ISettings& store)
{
    if (bytes.size() > kMaxFileBytes) {
        lastError() = QStringLiteral("Settings file larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    QString text;
    QString error;
    if (!decodeDocument(bytes, text, error) || !checkMarkup(text, error)) {
        lastError() = error;
        return false;
    }
    QXmlStreamReader reader(text);
    return readTree(reader, store);
}

bool SettingsXML::readTree(QXmlStreamReader& reader, ISettings& store)
{
    // Every open element knows the key prefix of its content, so that a key costs its own length.
    std::vector<Open> stack;
    int pending = 0;
    int items = 0;
    qint64 keyCharacters = 0;
    // Takes a key read from the file, or refuses the file when the key is past a limit.
    auto accept = [&](const QString& key) {
        if (key.size() > kMaxKeyLength) {
            reader.raiseError(QStringLiteral("Key longer than %1 characters").arg(kMaxKeyLength));
            return false;
        }
        if (key.count(QLatin1Char('/')) > kMaxDepth) {
            reader.raiseError(QStringLiteral("Key deeper than %1 levels").arg(kMaxDepth));
            return false;
        }
        if (++items > kMaxItems) {
            reader.raiseError(QStringLiteral("More than %1 items").arg(kMaxItems));
            return false;
        }
        keyCharacters += key.size();
        if (keyCharacters > 4 * reader.characterOffset() + kKeyAllowance) {
            reader.raiseError(QStringLiteral("Keys too long for the size of the file"));
            return false;
        }
        return true;
    };
    // Takes the key prefix of a group or an array, or refuses the file.
    auto acceptPath = [&](const QString& path) {
        if (path.size() > kMaxKeyLength || path.count(QLatin1Char('/')) > kMaxDepth) {
            reader.raiseError(QStringLiteral("Group path past %1 characters or %2 levels").arg(kMaxKeyLength).arg(kMaxDepth));
            return false;
        }
        return true;
    };
    auto parentPath = [&]() { return stack.empty() ? QString() : stack.back().path; };
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root, the groups and an item inside the deepest group.
            if (stack.size() >= size_t(kMaxDepth) + 2) {
                reader.raiseError(QStringLiteral("Elements nested deeper than %1 levels").arg(kMaxDepth + 2));
                break;
            }
            const Kind kind = kindOf(reader.name());
            const QXmlStreamAttributes attributes = reader.attributes();
            if (kind == Kind::Other) {
                stack.push_back({kind, parentPath()});
                continue;
            }
            if (attributes.isEmpty()) {
                reader.raiseError(QStringLiteral("Expectied Attributes"));
                break;
            }
            switch (kind) {
            case Kind::Group: {
                const QString name = decodeName(attributes.value(QLatin1String("name")).toString());
                if (attributes.value(QLatin1String("name")).isEmpty()) {
                    reader.raiseError(QStringLiteral("Expectied Group Name"));
                    break;
                }
                const QString path = parentPath() + name + QLatin1Char('/');
                if (!acceptPath(path))
                    break;
                stack.push_back({kind, path});
                break;
            }
            case Kind::Item: {
                const QXmlStreamAttribute& first = attributes.first();
                const QString key = parentPath() + decodeName(first.qualifiedName().toString());
                if (!accept(key))
                    break;
                store.setValue(key, textToVariant(first.value().toString()));
                stack.push_back({kind, parentPath()});
                break;
            }
            case Kind::Array: {
                const QString name = attributes.value(QLatin1String("name")).toString();
                if (name.isEmpty()) {
                    reader.raiseError(QStringLiteral("Expectied Array Name"));
                    break;
                }
                const int size = attributes.value(QLatin1String("size")).toInt();
                if (size < 1 || pending > 0) {
                    reader.raiseError(QStringLiteral("Invalid Array Size"));
                    break;
                }
                const QString path = parentPath() + name + QLatin1Char('/');
                if (!acceptPath(path))
                    break;
                pending = size;
                stack.push_back({kind, path});
                break;
            }
            case Kind::AItem: {
                if (attributes.size() != 2 || pending <= 0) {
                    reader.raiseError(QStringLiteral("Invalid Array item"));
                    break;
                }
                const QXmlStreamAttribute& second = attributes.at(1);
                const QString key = parentPath() + attributes.value(QLatin1String("idx")).toString() + QLatin1Char('/')
                    + decodeName(second.qualifiedName().toString());
                if (!accept(key))
                    break;
                store.setValue(key, textToVariant(second.value().toString()));
                --pending;
                stack.push_back({kind, parentPath()});
                break;
            }
            case Kind::Other:
                break;
            }
        } else if (token == QXmlStreamReader::EndElement && !stack.empty()) {
            const Open& top = stack.back();
            const bool itemInGroup = top.kind == Kind::Item && stack.size() >= 2 && stack[stack.size() - 2].kind == Kind::Group;
            const bool emptyGroup = top.kind == Kind::Group && !top.content;
            if (emptyGroup) {
                const QString key = top.path + nilKey;
                if (!accept(key))
                    break;
                store.setValue(key, QString());
            }
            if (itemInGroup || emptyGroup) {
                // Marked from the top down: an element already marked has its outer ones marked.
                for (size_t i = stack.size() - 1; i-- > 0 && !stack[i].content;)
                    stack[i].content = true;
            }
            stack.pop_back();
        }
    }
    if (reader.hasError()) {
        lastError() = QStringLiteral("Error[%1]: %2 (L: %3, C: %4)")
                          .arg(static_cast<int>(reader.error()))
                          .arg(reader.errorString())
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber());
        return false;
    }
    if (!lastError().isEmpty())
        lastError().clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writer

bool SettingsXML::writeDocument(QIODevice* device, const SettingsMap& store)
{
    if (!device->isWritable())
        return false;
    QXmlStreamWriter writer(device);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Qorva"));
    writeTree(writer, store);
    writer.writeEndElement();
    writer.writeEndDocument();
    return !writer.hasError();
}

bool SettingsXML::writeTree(QXmlStreamWriter& writer, const SettingsMap& store)
{
    // Only groups stay open; an item is a leaf, so a key that is also the path of other keys
    // (a and a/b) comes out as an item a followed by a group a, which reads back the same.
    // A key the reader would refuse is left out (and said in the log), so that the file written
    // stays readable and the indentation, which grows with the depth, stays bounded.
    QStringList open;
    const auto& entries = store.entries();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key().size() > kMaxKeyLength || it.key().count(QLatin1Char('/')) > kMaxDepth) {
            qCWarning(logKernel()).noquote()
                << QStringLiteral("SettingsXML: key of %1 characters not written: past %2 characters or %3 levels")
                       .arg(it.key().size())
                       .arg(kMaxKeyLength)
                       .arg(kMaxDepth);
            continue;
        }
        const QStringList parts = it.key().split(QLatin1Char('/'), Qt::KeepEmptyParts);
        const int groups = parts.size() - 1;
        int same = 0;
        while (same < open.size() && same < groups && open.at(same) == parts.at(same))
            ++same;
        while (open.size() > same) {
            writer.writeEndElement();
            open.removeLast();
        }
        for (int i = same; i < groups; ++i) {
            writer.writeStartElement(QStringLiteral("group"));
            const QString& name = parts.at(i);
            // Group names are attribute values; only the empty name and texts that look like
            // an escaped name need the escaped form.
            writer.writeAttribute(QStringLiteral("name"),
                                  name.isEmpty() || decodeName(name) != name ? encodeName(name) : name);
            open.append(name);
        }
        if (parts.last() != nilKey) {
            writer.writeEmptyElement(QStringLiteral("item"));
            writer.writeAttribute(encodeName(parts.last()), variantToText(it.value()));
        }
    }
    while (!open.isEmpty()) {
        writer.writeEndElement();
        open.removeLast();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Value texts

namespace {

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// "@Name(" … ")": the words between the parentheses, or nothing when the text is not that form.
bool formWords(const QString& text, QLatin1String name, int count, QStringList& words)
{
    const QString head = QLatin1Char('@') + name + QLatin1Char('(');
    if (!text.startsWith(head) || !text.endsWith(QLatin1Char(')')) || text.size() < head.size() + 1)
        return false;
    words = text.mid(head.size(), text.size() - head.size() - 1).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    return words.size() == count;
}

// Four-character codes may hold spaces ("Rd  "): a code of exactly four characters followed by
// one space is taken as it stands before the words are split.
bool codeForm(const QString& text, QLatin1String name, QString& code, QString& rest)
{
    const int head = name.size() + 2;
    if (!text.startsWith(QLatin1Char('@') + name + QLatin1Char('(')) || !text.endsWith(QLatin1Char(')'))
        || text.size() < head + 6 || text.at(head + 4) != QLatin1Char(' '))
        return false;
    code = text.mid(head, 4);
    rest = text.mid(head + 5, text.size() - head - 6);
    return true;
}

bool fitsInt(qint64 v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); }

quint32 codeOf(const QString& text) { return bytesToFourCC(text.toLatin1()); }

QString codeText(quint32 code) { return QString::fromLatin1(fourCCToBytes(code)); }

QString fixedTrimmed(double v)
{
    QString text = QString::number(v, 'f', 6);
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    int end = text.size();
    while (end > dot + 2 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    text.truncate(end);
    return text;
}

// Types a @Variant text may hold: plain values without nesting and without pixel data, so that an
// outside file can neither recurse without bound nor make a reader allocate more than it holds.
bool variantBytesAreSafe(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return false;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 type = 0;
    in >> type;
    const qint64 rest = bytes.size() - 4;
    auto countFits = [&](qint64 elementBytes) {
        if (rest < 4)
            return false;
        quint32 count = 0;
        in >> count;
        return count == 0xFFFFFFFFu || qint64(count) * elementBytes <= rest - 4;
    };
    switch (type) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float: case QMetaType::QChar:
    case QMetaType::QString: case QMetaType::QByteArray: case QMetaType::QDate: case QMetaType::QTime:
    case QMetaType::QDateTime: case QMetaType::QUrl: case QMetaType::QRect: case QMetaType::QRectF:
    case QMetaType::QSize: case QMetaType::QSizeF: case QMetaType::QLine: case QMetaType::QLineF:
    case QMetaType::QPoint: case QMetaType::QPointF: case QMetaType::QUuid: case QMetaType::QColor:
    case QMetaType::QFont: case QMetaType::QKeySequence: case QMetaType::QTransform:
    case QMetaType::QVector2D: case QMetaType::QVector3D: case QMetaType::QVector4D:
    case QMetaType::QQuaternion: case QMetaType::QMatrix4x4:
        return true;
    case QMetaType::QStringList:
        return countFits(4);
    case QMetaType::QBitArray: {
        if (rest < 4)
            return false;
        quint32 bits = 0;
        in >> bits;
        return (qint64(bits) + 7) / 8 <= rest - 4;
    }
    case QMetaType::QPolygon:
        return countFits(8);
    case QMetaType::QPolygonF:
        return countFits(16);
    default:
        return false;
    }
}

} // namespace

SettingsXML::TextKind SettingsXML::classifyText(const QString& text)
{
    if (text == QLatin1String("true"))
        return TextKind::Bool;
    if (text == QLatin1String("false"))
        return TextKind::Bool;
    const QStringView body = text.startsWith(QLatin1Char('-')) ? QStringView(text).mid(1) : QStringView(text);
    if (allDigits(body))
        return TextKind::Int;
    const int dot = body.indexOf(QLatin1Char('.'));
    if (dot > 0 && allDigits(body.left(dot)) && allDigits(body.mid(dot + 1)))
        return TextKind::Double;
    if (text.startsWith(QLatin1String("@@")))
        return TextKind::DoubledAt;
    if (!text.startsWith(QLatin1Char('@')) || !text.endsWith(QLatin1Char(')')))
        return TextKind::Text;
    static const struct { const char* head; TextKind kind; } forms[] = {
        {"@Rect(", TextKind::Rect},   {"@Size(", TextKind::Size}, {"@Point(", TextKind::Point},
        {"@Enum(", TextKind::Enum},   {"@UntF(", TextKind::UntF}, {"@Variant(", TextKind::Variant},
    };
    for (const auto& form : forms) {
        if (text.startsWith(QLatin1String(form.head)))
            return form.kind;
    }
    return TextKind::Text;
}

QVariant SettingsXML::textToVariant(const QString& text)
{
    registerSettingsTypes();
    QStringList w;
    switch (classifyText(text)) {
    case TextKind::Bool:
        return QVariant(text == QLatin1String("true"));
    case TextKind::Int: {
        bool ok = false;
        const int i = text.toInt(&ok, 10);
        if (ok)
            return QVariant(i);
        const qlonglong ll = text.toLongLong(&ok, 10);
        if (ok)
            return QVariant(ll);
        const qulonglong ull = text.toULongLong(&ok, 10);
        if (ok)
            return QVariant(ull);
        return QVariant(text);
    }
    case TextKind::Double:
        return QVariant(QLocale::c().toDouble(text));
    case TextKind::DoubledAt:
        return QVariant(text.mid(1));
    case TextKind::Rect:
        if (formWords(text, QLatin1String("Rect"), 4, w)) {
            // A rectangle whose far edge an int cannot hold stays a text.
            const qint64 x = w[0].toInt(), y = w[1].toInt(), width = w[2].toInt(), height = w[3].toInt();
            if (fitsInt(x + width - 1) && fitsInt(y + height - 1))
                return QVariant(QRect(int(x), int(y), int(width), int(height)));
        }
        break;
    case TextKind::Size:
        if (formWords(text, QLatin1String("Size"), 2, w))
            return QVariant(QSize(w[0].toInt(), w[1].toInt()));
        break;
    case TextKind::Point:
        if (formWords(text, QLatin1String("Point"), 2, w))
            return QVariant(QPoint(w[0].toInt(), w[1].toInt()));
        break;
    case TextKind::Enum: {
        QString code, rest;
        if (codeForm(text, QLatin1String("Enum"), code, rest) && rest.size() == 4)
            return QVariant::fromValue(AdobeEnumerated(codeOf(code), codeOf(rest)));
        if (formWords(text, QLatin1String("Enum"), 2, w))
            return QVariant::fromValue(AdobeEnumerated(codeOf(w[0]), codeOf(w[1])));
        break;
    }
    case TextKind::UntF: {
        QString code, rest;
        if (codeForm(text, QLatin1String("UntF"), code, rest) && !rest.contains(QLatin1Char(' ')))
            return QVariant::fromValue(AdobeUntF(codeOf(code), QLocale::c().toDouble(rest)));
        if (formWords(text, QLatin1String("UntF"), 2, w))
            return QVariant::fromValue(AdobeUntF(codeOf(w[0]), QLocale::c().toDouble(w[1])));
        break;
    }
    case TextKind::Variant: {
        const QByteArray bytes = QByteArray::fromBase64(text.mid(9).toLatin1());
        if (!variantBytesAreSafe(bytes))
            break;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_0);
        QVariant value;
        in >> value;
        if (in.status() == QDataStream::Ok)
            return value;
        break;
    }
    case TextKind::Text:
        break;
    }
    return QVariant(text);
}

QString SettingsXML::variantToText(const QVariant& value)
{
    registerSettingsTypes();
    const int type = value.userType();
    if (!value.isValid())
        return QStringLiteral("@Invalid()");
    if (type == qMetaTypeId<AdobeEnumerated>()) {
        const auto v = value.value<AdobeEnumerated>();
        return QStringLiteral("@Enum(%1 %2)").arg(codeText(v.first), codeText(v.second));
    }
    if (type == qMetaTypeId<AdobeUntF>()) {
        const auto v = value.value<AdobeUntF>();
        return QStringLiteral("@UntF(%1 %2)").arg(codeText(v.first)).arg(v.second, 0, 'f', 1);
    }
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    case QMetaType::QKeySequence: {
        QString text = value.toString();
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        if (type != QMetaType::QString && type != QMetaType::QKeySequence)
            return text;
        // A text that would read back as another value (a number, a bool, a form), or that holds
        // characters XML cannot carry, is kept in the serialised form so that it stays a text.
        const QVariant back = textToVariant(text);
        bool xmlSafe = true;
        for (QChar c : value.toString()) {
            const ushort u = c.unicode();
            if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) {
                xmlSafe = false;
                break;
            }
        }
        if (xmlSafe && back.userType() == QMetaType::QString && back.toString() == value.toString())
            return text;
        break;
    }
    case QMetaType::Double:
        return fixedTrimmed(value.toDouble());
    case QMetaType::Float:
        return fixedTrimmed(static_cast<double>(value.toFloat()));
    case QMetaType::QRect: {
        // A rectangle whose width or height an int cannot hold keeps its edges in the serialised form.
        const QRect r = value.toRect();
        const qint64 width = qint64(r.right()) - r.left() + 1, height = qint64(r.bottom()) - r.top() + 1;
        if (fitsInt(width) && fitsInt(height))
            return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(width).arg(height);
        break;
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default:
        if (type >= QMetaType::User)
            return {};
        break;
    }
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        if (type == QMetaType::QKeySequence || type == QMetaType::QString)
            out << QVariant(value.toString());
        else
            out << value;
    }
    return QStringLiteral("@Variant(") + QString::fromLatin1(bytes.toBase64()) + QLatin1Char(')');
}

} // namespace Qorva
