#pragma once
// The interface every file format implements, the shared helpers of readers and writers (profile
// resolution, uniform-tile sharing, cancellable progress steps, the software name) and the
// data-loss analysis and conversion that run before a save.
#include "cmm/cProfile.h"
#include "document/base/MetaData.h"
#include "formats/FileFormatError.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;

namespace Qorva::Document {
class DocumentData;
}

namespace Qorva::Document::FileFormat {

class FileSaveOptionsBase;
using SaveOptionsPtr = Qorva::SharedPtr<FileSaveOptionsBase>;
using ProfileHandle = Qorva::CMM::cProfile::ptr_t;
using MetaDataHandle = Qorva::Document::MetaData::Ptr;
using Qorva::DataStorage::PixelPlane;
using Qorva::DataStorage::ProgressData;

// The documents of a layered load; defined with the document model.
struct DocumentList;

const QLoggingCategory& lcFileFormat();

// Capability bits; the same values serve as present-data and kept-data flags.
enum Capability : int
{
    CapRead = 0x1,
    CapWrite = 0x2,
    CapAlpha = 0x4,
    CapProfile = 0x8,
    CapMetadata = 0x10,
    CapDocumentEntry = 0x20,
    CapLayers = 0x40,
    CapNonRasterLayers = 0x80,
    CapSmartObjects = 0x100,
    CapPaths = 0x200,
    CapSelections = 0x400,
    CapPrivateInfo = 0x800,
};

// Lost-data bits (the words of the loss warning).
enum LostData : int
{
    LostTransparency = 0x2,
    LostProfile = 0x4,
    LostMetadata = 0x8,
    LostPrivateInfo = 0x10,
    LostDocumentEntry = 0x20,
    LostLayers = 0x40,
    LostNonRasterLayers = 0x80,
    LostSmartObjects = 0x100,
    LostPaths = 0x200,
    LostSelections = 0x400,
    LostColorSpace = 0x800,
    LostBitDepth = 0x1000,
};

constexpr unsigned GrayLayout = 0x2;
constexpr unsigned RGBLayout = 0x1c;
constexpr unsigned CMYKLayout = 0x1e0;
constexpr unsigned LabLayout = 0xe00;
constexpr unsigned IndexedLayout = 0x1000;
constexpr unsigned AlphaBit = 0x2000;

// The colour model of a channel mask's colour part: 1 grey, 2 RGB, 3 CMYK, 4 Lab, 5 indexed, 0.
int colorModelOfMask(unsigned mask);

struct ImageInfo
{
    int width = 0;
    int height = 0;
    int bitsPerChannel = 0;
    int channels = 0;
    int colorModel = 0;
};

// A cancellable stage of a reader or writer over the caller's progress object (null allowed).
class ProgressStage
{
public:
    ProgressStage(ProgressData* progress, int steps);
    ~ProgressStage();
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

    // Throws "Canceled by user" when the progress is cancelled, else advances by one step.
    void step();
    void throwIfCanceled() const;

private:
    ProgressData* progress;
    Qorva::DataStorage::ProgressStage stage;
};

class FileFormatBase
{
public:
    FileFormatBase() = default;
    FileFormatBase(const FileFormatBase&) = delete;
    FileFormatBase& operator=(const FileFormatBase&) = delete;
    virtual ~FileFormatBase();

    virtual const char* DefaultExtension() const = 0;
    virtual const char* FilterText() const = 0;
    virtual bool Probe(QIODevice* device) = 0;
    virtual int Capabilities() const = 0;
    virtual int MaxDimension() const { return -1; }
    virtual int FormatId() const = 0;
    virtual int SupportedColorModel(int model) const { return model; }
    virtual int SupportedDepth(int elementType) const { return elementType; }
    virtual unsigned SupportedLayout(unsigned mask) const { return mask; }

    virtual void GetLostData(const PixelPlane& plane, const ProfileHandle& profile, const MetaDataHandle& metaData,
                             int& present, int& lost);
    virtual void GetDocumentLostData(const DocumentList& documents, const PixelPlane& composite, int& present,
                                     int& lost);
    virtual bool LoadData(QIODevice* device, DocumentList& documents, ProgressData* progress);
    virtual bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                           QImage* thumbnail, ProgressData* progress) = 0;
    virtual bool LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle& profile) = 0;
    virtual bool GetImageInfo(QIODevice* device, ImageInfo& info);
    virtual QList<QSize> GetThumbnailSizes(QIODevice* device);
    virtual bool LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress);
    virtual bool LoadLayerMask(QIODevice* device, Qorva::DataStorage::DataChannel& channel);
    virtual SaveOptionsPtr CreateSaveOptions(int colorModel, int elementType, QSize size, int present, int lost,
                                             const QString& settingsName) = 0;
    virtual SaveOptionsPtr CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize size, int present,
                                                      int lost, const QString& settingsName) = 0;
    virtual void SetSaveData(const SaveOptionsPtr& options, const PixelPlane& plane, const ProfileHandle& profile,
                             const MetaDataHandle& metaData);
    virtual void SetSaveDocument(const SaveOptionsPtr& options, const DocumentList& documents,
                                 const PixelPlane& composite);
    virtual void PrepareSave(const SaveOptionsPtr& options);
    virtual bool Save(const SaveOptionsPtr& options, ProgressData* progress) = 0;

    // Gives a loaded image its working profile; true only when there was no profile at all.
    static bool ResolveProfile(ProfileHandle& profile, int colorModel);
    // Lets every channel (ids 1 to 30) share the cached tile of each uniform tile.
    static void ShareUniformTiles(PixelPlane& plane);

    int flags = 0;
    QString lastError;

protected:
    // Runs op, turning a FileFormatError into its text and any other exception into "Unknown
    // exception" as the last-error text; logs both as critical messages naming the operation
    // when logName is given.
    bool guarded(const char* logName, const std::function<bool()>& op);
    void setError(const char* sourceText);
    // Opens the device for reading when it is not yet; false with "Can not open file" when it cannot
    // be, or "File is sequential!" for a device without random access.
    bool openSeekable(QIODevice* device);

    // Shared by the row formats over their stream class (formats/StreamFormat.h).
    template <class Stream>
    QList<QSize> streamThumbnailSizes(QIODevice* device);
    template <class Stream>
    bool streamThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress);
    template <class Stream>
    static void decodeForLoad(Stream& stream, PixelPlane& plane, const ProfileHandle& profile, QImage* thumbnail,
                              ProgressData* progress);
};

// The operations of the format interface that work on layered documents. The document model
// fills them at start-up (it links this library, not the reverse); unfilled, they report nothing
// loaded and leave the flags and records as they are.
struct DocumentHooks
{
    std::function<bool(FileFormatBase&, QIODevice*, DocumentList&, ProgressData*)> loadData;
    std::function<void(FileFormatBase&, const DocumentList&, const PixelPlane&, int&, int&)> getDocumentLostData;
    std::function<void(FileFormatBase&, const SaveOptionsPtr&, const DocumentList&, const PixelPlane&)>
        setSaveDocument;
};
DocumentHooks& documentHooks();

// A copy of the working profile of a colour model with the given rendering intent; the registered
// profile itself is never changed. Null when there is none.
ProfileHandle workingProfileCopy(int model, quint32 intent);

// "QORVA Hushwright AI": the text writers put into their format's software field.
const QByteArray& SoftwareName();

// Composites the colour channels over white by the alpha channel, then removes the alpha channel.
void FlattenAlpha(PixelPlane& plane);

// The screen resolution of the application settings ("Units", "ScreenResolution", default 72).
int screenResolution();

// The "/STD" resolution and size entries of a loaded image and "/TMP/FileHints" "FileFormat".
void writeResolutionEntries(MetaDataHandle& metaData, double x, double y, int unit, quint32 width, quint32 height,
                            const char* formatName);

// The resolution of a save in dots per inch or pixels per centimetre: x, y and whether the unit
// is the inch, from the "/STD" section when it holds all three entries, else the screen resolution.
struct SaveResolution
{
    double x;
    double y;
    bool inches;
};
SaveResolution saveResolution(const MetaDataHandle& metaData);

// Rounds half away from zero into an unsigned 32-bit count (0 for values that are not positive).
quint32 roundPixelsPerMetre(double value);

// The interleaved row of one plane row (a rectangle of height 1).
inline Qorva::DataStorage::RectT<int> planeRow(int width, int y) { return {0, y, width, y + 1}; }

} // namespace Qorva::Document::FileFormat
