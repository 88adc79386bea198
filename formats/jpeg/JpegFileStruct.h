#pragma once
// The JPEG stream over the IJG library (6b interface): source and destination managers of our own,
// marker handlers keeping EXIF, XMP, ICC chunks, comments and IPTC, their translation into the
// metadata tree, resolution and orientation, decoding into a plane and the marker writers.
//
// No C++ exception crosses the library's C frames: every library call runs under call(), whose
// setjmp the error exit (and any callback that caught an exception) jumps back to; the error is
// thrown as a FileFormatError once the library call has been left.
#include "formats/BaseReadWrite.h"
#include "formats/ContainerNode.h"
#include "formats/FileFormatBase.h"

#include <QList>
#include <QStringList>

#include <csetjmp>
#include <cstdio>
#include <memory>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace Qorva::Document::FileFormat {

class JpegFileStruct;

// The source manager base: a 4096-byte buffer over a device or a stream region, and the marker
// data the handlers keep.
class MyJpegSourceMgr
{
public:
    MyJpegSourceMgr();
    virtual ~MyJpegSourceMgr();
    MyJpegSourceMgr(const MyJpegSourceMgr&) = delete;
    MyJpegSourceMgr& operator=(const MyJpegSourceMgr&) = delete;

    virtual bool Seek(qint64 position) = 0;
    virtual qint64 Pos() = 0;
    // Bytes read; 0 or less at the end or on error.
    virtual qint64 Read(char* buffer, qint64 count) = 0;
    virtual bool ReadByte(char* out) = 0;

    static void InitSource(j_decompress_ptr cinfo);
    static boolean FillInputBuffer(j_decompress_ptr cinfo);
    static void SkipInputData(j_decompress_ptr cinfo, long count);
    static void TermSource(j_decompress_ptr cinfo);

    // The library record and a way back to its manager.
    struct Record
    {
        jpeg_source_mgr pub;
        MyJpegSourceMgr* owner;
    } record;
    unsigned char buffer[4096];
    QList<QByteArray> iccChunks;
    QByteArray exif;
    QStringList comments;
    QByteArray iptc;
    QByteArray xmp;

    static MyJpegSourceMgr* of(j_decompress_ptr cinfo) { return reinterpret_cast<Record*>(cinfo->src)->owner; }
    void fill();
};

class FileJpegSourceMgr : public MyJpegSourceMgr
{
public:
    explicit FileJpegSourceMgr(QIODevice* device) : device(device) {}
    bool Seek(qint64 position) override;
    qint64 Pos() override;
    qint64 Read(char* buffer, qint64 count) override;
    bool ReadByte(char* out) override;

private:
    QIODevice* device;
};

class ExternalJpegSourceMgr : public MyJpegSourceMgr
{
public:
    ExternalJpegSourceMgr(BaseReadWrite* stream, quint32 offset) : stream(stream), baseOffset(offset) {}
    bool Seek(qint64 position) override;
    qint64 Pos() override;
    qint64 Read(char* buffer, qint64 count) override;
    bool ReadByte(char* out) override;

private:
    BaseReadWrite* stream;
    quint32 baseOffset;
};

class JpegFileStruct : public BaseReadWrite
{
public:
    enum Mode
    {
        Reading,
        Writing
    };
    using ContainerPtr = std::shared_ptr<ContainerNode>;

    JpegFileStruct(QIODevice* device, Mode mode = Reading);
    JpegFileStruct(BaseReadWrite* stream, quint32 offset);
    ~JpegFileStruct() override;

    qint64 Pos() override;
    bool Seek(qint64 position) override;
    quint8 ReadU8() override;

    // 1 for an image header, 2 for tables only (only when withProfile is false).
    int ReadHeader(bool withProfile, bool withMetadata);
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    void ReadPlane(PixelPlane& plane, unsigned scaleDenominator, bool withAlpha, quint16 orientation,
                   ProgressData* progress);
    bool ReadMetadata(const ContainerPtr& root);
    void InitResolution();
    void WriteStdInfo(const ContainerPtr& root);
    bool ReadExifProfile(const ContainerPtr& root, ProfileHandle& profile);
    bool ReadIccProfile(ProfileHandle& profile);
    QList<QSize> GetExifThumbnailSizes(const ContainerPtr& root);
    bool ReadExifThumbnail(const ContainerPtr& root, PixelPlane& plane, unsigned minSide, ProgressData* progress);

    void SetDefaults();
    void SetQuality(int quality);
    void StartCompress(bool writeAllTables);
    void WriteExif(const ContainerPtr& ifd0, const ContainerPtr& ifd1);
    void WriteIptc(const MetaData* document);
    void WriteIccProfile(const uchar* bytes, unsigned length);
    void WriteXmp(const QByteArray& packet);
    void WriteScanlines(JSAMPARRAY rows, unsigned count);
    void FinishCompress();

    // The TIFF block of an EXIF segment: header, IFD0 and IFD1.
    QByteArray WriteTiffBlock(const ContainerPtr& ifd0, const ContainerPtr& ifd1);

    // The 28-character XMP namespace that starts an XMP APP1 payload (a zero byte follows).
    static const char XmpIdentifier[29];
    // The largest profile chunk of one APP2 segment.
    static constexpr unsigned IccChunkBytes = 65519;

    double resolutionX = 72.0;
    double resolutionY = 72.0;
    qint32 resolutionUnit = 2;
    quint16 orientation = 1;
    QString model;
    QString make;
    QString author;
    QString copyright;

    std::unique_ptr<jpeg_decompress_struct> decompressor;
    std::unique_ptr<jpeg_compress_struct> compressor;
    MyJpegSourceMgr* source() const { return source_.get(); }

private:
    struct Destination
    {
        jpeg_destination_mgr pub;
        JpegFileStruct* owner;
        QIODevice* device;
        unsigned char buffer[4096];
    };

    void createDecompressor();
    // Runs a library call; a library error or a callback failure leaves it by longjmp and is
    // thrown here afterwards.
    template <typename F>
    void call(F&& f);
    // Runs a callback body, turning any exception into fail().
    template <typename F>
    static void callback(j_common_ptr cinfo, F&& f);
    void installHandlers(bool withProfile, bool withMetadata);
    void writeMarker(int marker, const QByteArray& payload);

    static void ErrorExit(j_common_ptr cinfo);
    static boolean OnExifXmpMarker(j_decompress_ptr cinfo);
    static boolean OnIccMarker(j_decompress_ptr cinfo);
    static boolean OnCommentMarker(j_decompress_ptr cinfo);
    static boolean OnPhotoshopMarker(j_decompress_ptr cinfo);
    static boolean SkipMarker(j_decompress_ptr cinfo);
    static void InitDestination(j_compress_ptr cinfo);
    static boolean EmptyOutputBuffer(j_compress_ptr cinfo);
    static void TermDestination(j_compress_ptr cinfo);

    jpeg_error_mgr errorManager{};
    std::unique_ptr<MyJpegSourceMgr> source_;
    std::unique_ptr<Destination> destination;
    std::jmp_buf jump{};
    bool failed = false;
    QString failure;
};

// A complete JPEG stream of the plane scaled to fit 256 x 256, flattened over white, quality 90.
QByteArray MakeJpegThumbnail(const PixelPlane& plane);

} // namespace Qorva::Document::FileFormat
