#pragma once
// An in-memory settings tree, and the same tree loaded from and saved to an XML text.
#include "app/ISettings.h"

#include <QByteArray>
#include <QMap>
#include <QPair>

class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

// A value named by four-character codes: an enumeration type and one of its values.
struct AdobeEnumerated : QPair<quint32, quint32>
{
    using QPair::QPair;
    AdobeEnumerated() = default;
};

// A number with a four-character unit code.
struct AdobeUntF : QPair<quint32, double>
{
    using QPair::QPair;
    AdobeUntF() : QPair(0, 0.0) {}
};

Q_DECLARE_METATYPE(AdobeEnumerated)
Q_DECLARE_METATYPE(AdobeUntF)

namespace Qorva {

// Registers the two code types and their conversion to a pair; runs once.
void registerSettingsTypes();

QByteArray fourCCToBytes(quint32 code);
quint32 bytesToFourCC(const QByteArray& bytes);

class SettingsMap : public ISettings
{
public:
    SettingsMap() = default;

    void clear() override;
    void sync() override {}
    int status() const override { return 0; }
    bool isWritable() const override { return true; }
    QString fileName() const override { return {}; }
    bool hasKeys() const override { return !map.isEmpty(); }
    QStringList allKeys() const override { return map.keys(); }
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

    const QMap<QString, QVariant>& entries() const { return map; }

protected:
    QMap<QString, QVariant> map;
};

class SettingsXML : public SettingsMap
{
public:
    SettingsXML(const QString& fileName, bool load);
    SettingsXML(QByteArray* data, bool load);
    SettingsXML(const SettingsXML&) = delete;
    SettingsXML& operator=(const SettingsXML&) = delete;
    ~SettingsXML() override;

    bool load();
    void sync() override;
    int status() const override { return m_status; }
    QString filePath() const { return m_fileName; }

    // The last XML read error of the calling thread; empty after a good read.
    static QString& lastError();
    static const QString nilKey;

    // Limits on what a settings file may hold. Real files are a few kilobytes with keys of a few
    // levels; a file past any limit is refused as a whole, with a lastError() text.
    static constexpr qint64 kMaxFileBytes = 4 << 20;  // bytes of the file
    static constexpr int kMaxDepth = 32;              // levels of a key (groups, array names and indexes)
    static constexpr int kMaxKeyLength = 1024;        // characters of a key
    static constexpr int kMaxItems = 65536;           // items and array items
    static constexpr int kMaxAttributes = 64;         // attributes of one element
    // Characters of all keys together, beyond four per character of the file read so far.
    static constexpr qint64 kKeyAllowance = 1 << 16;

    // Reads a whole settings text (at most kMaxFileBytes, in the encoding its start or its XML
    // declaration names) into the store; false with lastError() set when the text is refused.
    static bool readDocument(const QByteArray& bytes, ISettings& store);
    static bool readTree(QXmlStreamReader& reader, ISettings& store);
    static bool writeDocument(QIODevice* device, const SettingsMap& store);
    static bool writeTree(QXmlStreamWriter& writer, const SettingsMap& store);

    enum class TextKind { Text, Bool, Int, Double, Rect, Size, Point, Enum, UntF, Variant, DoubledAt };
    static TextKind classifyText(const QString& text);
    static QString variantToText(const QVariant& value);
    static QVariant textToVariant(const QString& text);

    // Key components become XML names: characters a name cannot hold are written as _xHHHH_.
    static QString encodeName(const QString& name);
    static QString decodeName(const QString& name);
    static QString elementPath(const QStringList& names);

private:
    QString where() const;

    int m_status = 0;
    QString m_fileName;
    QByteArray* m_data = nullptr;
};

} // namespace Qorva
