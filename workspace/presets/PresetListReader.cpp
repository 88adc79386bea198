#include "workspace/presets/PresetListReader.h"

#include "workspace/OptionIds.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Qorva {

namespace {

struct OptionRow
{
    const char* name;
    int id;
    int kind; // 1 integer, 2 boolean
    int group;
};

constexpr int kIntegerOption = 1;
constexpr int kBooleanOption = 2;
constexpr int kOptionGroup = 1;
const QLatin1String kGroupElement("hushwright_option");

// XML 1.0 cannot hold control characters other than tab, line feed and carriage return, nor
// U+FFFE, U+FFFF or a surrogate without its pair; a stored name or value that holds one (a damaged
// settings text) is written without them, so that the list file stays readable.
QString xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c).append(text.at(++i));
            continue;
        }
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF || c.isSurrogate())
            continue;
        out.append(c);
    }
    return out;
}

const OptionRow kOptions[] = {
    {"Hushwright Mode", optionId("kMNo"), kIntegerOption, kOptionGroup},
    {"Noise AI mode", optionId("kMAI"), kIntegerOption, kOptionGroup},
    {"Noise use Post", optionId("kPAI"), kBooleanOption, kOptionGroup},
    {"Noise AI Post Sharpen", optionId("kPSH"), kIntegerOption, kOptionGroup},
    {"Noise AI Post Edges", optionId("kPED"), kIntegerOption, kOptionGroup},
    {"Fade", optionId("kALA"), kIntegerOption, kOptionGroup},
    {"Quality", optionId("kAHB"), kIntegerOption, kOptionGroup},
    {"Luminance Noise", optionId("kALN"), kIntegerOption, kOptionGroup},
    {"Luminance Smooth", optionId("kALS"), kIntegerOption, kOptionGroup},
    {"Color Noise", optionId("kACN"), kIntegerOption, kOptionGroup},
    {"Color Smooth", optionId("kACS"), kIntegerOption, kOptionGroup},
    {"Microdetail", optionId("kABL"), kIntegerOption, kOptionGroup},
    {"Sharpness", optionId("kAUA"), kIntegerOption, kOptionGroup},
    {"Edges Intensity", optionId("kAUf"), kIntegerOption, kOptionGroup},
    {"Halftone Restore", optionId("kABU"), kBooleanOption, kOptionGroup},
    {"Blur Radius", optionId("kABS"), kIntegerOption, kOptionGroup},
    {"Blend with Source", optionId("aBwS"), kIntegerOption, kOptionGroup},
};

const OptionRow* findOption(int id)
{
    for (const OptionRow& row : kOptions) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

QString tr(const char* text) { return QCoreApplication::translate("Qorva::PresetListReader", text); }

// "yes/no,true/false" holds every boolean word; "yes,true" the true ones (both ignoring case).
QString storedValue(const OptionRow& row, const QString& value)
{
    const bool word = QStringLiteral("yes/no,true/false").contains(value, Qt::CaseInsensitive);
    const bool yes = word && QStringLiteral("yes,true").contains(value, Qt::CaseInsensitive);
    if (row.kind == kBooleanOption)
        return yes ? QStringLiteral("1") : QStringLiteral("0");
    if (word)
        return yes ? QStringLiteral("100") : QStringLiteral("0");
    return value;
}

void storeOption(OptionSet& set, int id, const QString& value)
{
    for (auto& option : set.options) {
        if (option.first == id) {
            option.second = value;
            return;
        }
    }
    set.options.append({id, value});
}

void readOption(QXmlStreamReader& xml, OptionSet& set)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const OptionRow* row = findOption(fourCharCode(attributes.value(QLatin1String("id")).toString()));
    if (row && row->group == kOptionGroup)
        storeOption(set, row->id, storedValue(*row, attributes.value(QLatin1String("value")).toString()));
    xml.skipCurrentElement();
}

void readGroup(QXmlStreamReader& xml, OptionSet& set)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("option"))
            readOption(xml, set);
        else
            xml.skipCurrentElement();
    }
}

void readPreset(QXmlStreamReader& xml, OptionSet& set)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == kGroupElement)
            readGroup(xml, set);
        else
            xml.skipCurrentElement();
    }
}

bool holds(const OptionSet& set, int id)
{
    for (const auto& option : set.options) {
        if (option.first == id)
            return true;
    }
    return false;
}

} // namespace

int fourCharCode(const QString& text)
{
    if (text.size() != 4)
        return 0;
    std::uint32_t code = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 256)
            return 0;
        code = (code << 8) | c.unicode();
    }
    return int(code);
}

QString fourCharText(int code)
{
    const auto u = std::uint32_t(code);
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(ushort((u >> shift) & 0xffu));
    return text;
}

bool PresetListReader::read(QIODevice* device, OptionSetList& list)
{
    error.clear();
    line = column = 0;
    const QByteArray bytes = device ? device->read(maxFileBytes + 1) : QByteArray();
    if (bytes.size() > maxFileBytes) {
        error = tr("The file is too large.");
        return false;
    }
    QXmlStreamReader xml(bytes);
    auto finish = [&] {
        line = xml.lineNumber();
        column = xml.columnNumber();
        error = xml.errorString();
        return !xml.hasError();
    };

    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
        if (xml.tokenType() == QXmlStreamReader::DTD && xml.dtdName() != QLatin1String("preset_list")) {
            xml.raiseError(tr("The file is not an 'preset_list' file."));
            return finish();
        }
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return finish();
    if (!xml.isStartElement() || xml.name() != QLatin1String("preset_list")
        || xml.attributes().value(QLatin1String("version")) != QLatin1String("1.0")) {
        xml.raiseError(tr("The file is not an 'preset_list' version 1.0 file."));
        return finish();
    }
    const QString style = xml.attributes().value(QLatin1String("useStyle")).toString();
    const int styleCode = fourCharCode(style);
    if (styleCode != optionId("aSV7") && styleCode != optionId("aSVA")) {
        xml.raiseError(tr("Unsupported mode '%1'.").arg(style));
        return finish();
    }

    list.clear();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("preset")) {
            xml.skipCurrentElement();
            continue;
        }
        if (list.size() >= maxPresets) {
            xml.raiseError(tr("The file holds more than %1 presets.").arg(maxPresets));
            break;
        }
        OptionSet set;
        set.name = xml.attributes().value(QLatin1String("name")).toString();
        set.version = QStringLiteral("1.1");
        readPreset(xml, set);
        list.append(set);
    }
    return finish();
}

bool PresetListWriter::write(QIODevice* device, const OptionSetList& list, int first)
{
    QXmlStreamWriter xml(device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE preset_list>"));
    xml.writeStartElement(QStringLiteral("preset_list"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeAttribute(QStringLiteral("useStyle"), QStringLiteral("aSVA"));
    for (int i = std::max(first, 0); i < list.size(); ++i) {
        const OptionSet& set = list.at(i);
        xml.writeStartElement(QStringLiteral("preset"));
        xml.writeAttribute(QStringLiteral("name"), xmlText(set.name));
        xml.writeStartElement(kGroupElement);
        xml.writeAttribute(QStringLiteral("id"), QString::number(kOptionGroup));
        for (const OptionRow& row : kOptions) {
            if (row.group != kOptionGroup)
                continue;
            if (!holds(set, row.id))
                continue;
            const QString value = set.text(row.id);
            xml.writeEmptyElement(QStringLiteral("option"));
            xml.writeAttribute(QStringLiteral("id"), fourCharText(row.id));
            if (row.kind == kBooleanOption)
                xml.writeAttribute(QStringLiteral("value"), value == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no"));
            else
                xml.writeAttribute(QStringLiteral("value"), xmlText(value));
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return !xml.hasError();
}

} // namespace Qorva
