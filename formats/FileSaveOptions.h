#pragma once
// Save-options records: the base with its present, kept and lost data-kind flags, and one record
// per writing format holding that format's choices. Records read their settings group (settings
// name + the format's group word) when made and write it back when destroyed.
#include "formats/FileFormatBase.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

namespace Qorva::Document::FileFormat {

class FileSaveOptionsBase : public Qorva::RefCounted<Qorva::MultiThreadedLocks>
{
public:
    FileSaveOptionsBase(FileFormatBase* format, int present, int lost, const QString& settingsName);
    ~FileSaveOptionsBase() override;
    FileSaveOptionsBase(const FileSaveOptionsBase&) = delete;
    FileSaveOptionsBase& operator=(const FileSaveOptionsBase&) = delete;

    // Recomputes the lost bits that follow a present bit the options do not keep.
    virtual int GetLostFlags();

    void SetUsedAlpha(bool on) { setKept(CapAlpha, on); }
    void SetUsedProfile(bool on) { setKept(CapProfile, on); }
    void SetUsedExif(bool on) { setKept(CapMetadata, on); }
    void SetUsedLayers(bool on) { setKept(CapLayers, on); }
    void SetUsedDocPaths(bool on) { setKept(CapPaths, on); }
    void SetUsedSelections(bool on) { setKept(CapSelections, on); }
    void SetUsedPrivateInfo(bool on) { setKept(CapPrivateInfo, on); }

    bool keeps(int bit) const { return (presentFlags & bit) && (keptFlags & bit); }
    // The settings group of the record: settings name + groupWord ("/BMP" ...).
    QString settingsGroupName(const char* groupWord) const { return settingsName + QLatin1String(groupWord); }

    int presentFlags;
    int keptFlags = 0;
    int lostFlags;
    QString settingsName;
    PixelPlane plane;
    MetaDataHandle metaData;
    QPointer<QWidget> panel;
    FileFormatBase* format;
    QString filePath;
    QIODevice* device = nullptr;

private:
    void setKept(int bit, bool on) { keptFlags = on ? (keptFlags | bit) : (keptFlags & ~bit); }
};

class FileSaveOptionsQorva : public FileSaveOptionsBase
{
public:
    FileSaveOptionsQorva(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                         const QString& settingsName, bool createPanel);
    ~FileSaveOptionsQorva() override;

    int colorModel;
    quint16 bitsPerSample;
    // Writer state of the native format, filled by its document preparation.
    std::vector<std::shared_ptr<void>> layerRecords;
    quint32 layerCount = 0;
    std::shared_ptr<void> document;
    int compression = 2;
    bool writeThumbnail = true;
    QImage thumbnail;
};

class FileSaveOptionsBMP : public FileSaveOptionsBase
{
public:
    FileSaveOptionsBMP(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                       const QString& settingsName, bool createPanel);
    ~FileSaveOptionsBMP() override;

    int bitsPerPixel = 0;
    bool compress = false;
    bool flipped = false;
    bool compressAllowed = false;
    int colorModel;
};

class FileSaveOptionsJpeg : public FileSaveOptionsBase
{
public:
    FileSaveOptionsJpeg(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                        const QString& settingsName, bool createPanel);
    ~FileSaveOptionsJpeg() override;

    int quality = 90;
    int colorSpace = 2;
};

class FileSaveOptionsPNG : public FileSaveOptionsBase
{
public:
    FileSaveOptionsPNG(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                       const QString& settingsName, bool createPanel);
    ~FileSaveOptionsPNG() override;

    int bitDepth = 8;
    int compression = 6;
    bool interlaced = false;
    bool resolution = true;
};

class FileSaveOptionsTiff : public FileSaveOptionsBase
{
public:
    FileSaveOptionsTiff(FileFormatBase* format, int colorModel, int elementType, QSize size, int present, int lost,
                        const QString& settingsName, bool createPanel);
    ~FileSaveOptionsTiff() override;

    int quality = 100;
    quint16 compression = 1;
    quint16 planar = 1;
    int colorModel;
    quint16 byteOrder = 0x4949;
    int division = 0;
    quint32 tileWidth = 64;
    quint32 tileHeight = 64;
    quint32 rowsPerStrip = 20;
    quint8 allowedCompressions = 15;
    bool smallImage = false;
    quint16 bitsPerSample;
    bool stripsPossible = false;
    quint32 minRowsPerStrip = 1;
    quint32 maxRowsPerStrip = 0;
};

class FileSaveOptionsPSD : public FileSaveOptionsBase
{
public:
    FileSaveOptionsPSD(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                       const QString& settingsName, quint16 version, bool createPanel);
    ~FileSaveOptionsPSD() override;

    quint16 bitsPerSample;
    // Writer state of the PSD format, filled by its document preparation.
    std::vector<std::shared_ptr<void>> layerEntries;
    std::map<int, int> layerIndex;
    std::vector<std::shared_ptr<void>> paths;
    quint16 version;
};

class FileSaveOptionsSVG : public FileSaveOptionsBase
{
public:
    FileSaveOptionsSVG(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                       const QString& settingsName);

    std::shared_ptr<void> document;
    std::vector<std::shared_ptr<void>> items;
    std::map<int, int> itemIndex;
};

class FileSaveOptionsPDF : public FileSaveOptionsBase
{
public:
    FileSaveOptionsPDF(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                       const QString& settingsName, bool createPanel);

    quint16 bitsPerSample;
};

class FileSaveOptionsWebp : public FileSaveOptionsBase
{
public:
    FileSaveOptionsWebp(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                        const QString& settingsName, bool createPanel);
    ~FileSaveOptionsWebp() override;

    int quality = 75;
    bool lossless = false;
};

class FileSaveOptionsTGA : public FileSaveOptionsBase
{
public:
    FileSaveOptionsTGA(FileFormatBase* format, int colorModel, int elementType, int present, int lost,
                       const QString& settingsName, bool createPanel);
    ~FileSaveOptionsTGA() override;

    bool compress = false;
    bool flipped = false;
    bool packed = false;
    int colorModel;
};

class FileSaveOptionsHDR : public FileSaveOptionsBase
{
public:
    using FileSaveOptionsBase::FileSaveOptionsBase;
};

// Bytes per element of an element-type code: 1 << (-code - 1) for a negative code, the code itself
// for a positive one.
int bytesPerElement(int elementType);

} // namespace Qorva::Document::FileFormat
