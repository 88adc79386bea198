#include "formats/jpeg/JpegFileStruct.h"

#include "formats/Orientation.h"
#include "formats/TagWriter.h"
#include "formats/TagsFileStruct.h"
#include "storage/image/QImageConversion.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

const char JpegFileStruct::XmpIdentifier[29] = "http://ns.adobe.com/xap/1.0/";

namespace {

JpegFileStruct* owner(j_common_ptr cinfo) { return static_cast<JpegFileStruct*>(cinfo->client_data); }

// Byte access to the library's input from inside a marker handler, bounded by the segment's bytes.
class SegmentReader
{
public:
    explicit SegmentReader(j_decompress_ptr cinfo) : cinfo(cinfo)
    {
        const unsigned hi = byte();
        const unsigned lo = byte();
        const long length = long(hi << 8 | lo);
        left = std::max(length - 2, 0L);
    }

    long left = 0;

    unsigned byte()
    {
        jpeg_source_mgr* src = cinfo->src;
        if (src->bytes_in_buffer == 0)
            (*src->fill_input_buffer)(cinfo);
        --src->bytes_in_buffer;
        return *src->next_input_byte++;
    }
    // Reads n bytes of the segment (n ≤ left) into out.
    void read(char* out, long n)
    {
        jpeg_source_mgr* src = cinfo->src;
        left -= n;
        while (n > 0) {
            if (src->bytes_in_buffer == 0)
                (*src->fill_input_buffer)(cinfo);
            const long k = std::min<long>(n, long(src->bytes_in_buffer));
            std::memcpy(out, src->next_input_byte, size_t(k));
            src->next_input_byte += k;
            src->bytes_in_buffer -= size_t(k);
            out += k;
            n -= k;
        }
    }
    bool take(char* out, long n)
    {
        if (n > left)
            return false;
        read(out, n);
        return true;
    }
    QByteArray rest()
    {
        QByteArray bytes(int(left), '\0');
        read(bytes.data(), left);
        return bytes;
    }
    void skipRest()
    {
        if (left > 0)
            (*cinfo->src->skip_input_data)(cinfo, left);
        left = 0;
    }

private:
    j_decompress_ptr cinfo;
};

quint32 bigEndian32(const char* p)
{
    return quint32(quint8(p[0])) << 24 | quint32(quint8(p[1])) << 16 | quint32(quint8(p[2])) << 8 | quint8(p[3]);
}

bool holdsValue(const std::shared_ptr<DataNode>& node) { return node->GetValue(0).isValid(); }

// A new profile from the bytes into the caller's handle; null and false when they do not load.
bool loadProfile(const QByteArray& bytes, ProfileHandle& profile)
{
    profile = ProfileHandle(new CMM::cProfile());
    if (!profile->loadFromMemory(bytes.constData(), int32_t(bytes.size()))) {
        profile.reset();
        return false;
    }
    return true;
}

} // namespace

// --- source managers ---------------------------------------------------------------------------------

MyJpegSourceMgr::MyJpegSourceMgr()
{
    std::memset(&record, 0, sizeof record);
    record.owner = this;
    record.pub.init_source = &InitSource;
    record.pub.fill_input_buffer = &FillInputBuffer;
    record.pub.skip_input_data = &SkipInputData;
    record.pub.resync_to_restart = &jpeg_resync_to_restart;
    record.pub.term_source = &TermSource;
}

MyJpegSourceMgr::~MyJpegSourceMgr() = default;

void MyJpegSourceMgr::fill()
{
    record.pub.next_input_byte = buffer;
    const qint64 n = Read(reinterpret_cast<char*>(buffer), qint64(sizeof buffer));
    if (n > 0) {
        record.pub.bytes_in_buffer = size_t(n);
    } else {
        // The end of the data reads as an EOI marker, so a truncated stream ends its decode.
        buffer[0] = 0xFF;
        buffer[1] = JPEG_EOI;
        record.pub.bytes_in_buffer = 2;
    }
}

void MyJpegSourceMgr::InitSource(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* self = of(cinfo);
    self->Seek(0);
    self->record.pub.bytes_in_buffer = 0;
    self->record.pub.next_input_byte = self->buffer;
}

boolean MyJpegSourceMgr::FillInputBuffer(j_decompress_ptr cinfo)
{
    of(cinfo)->fill();
    return TRUE;
}

void MyJpegSourceMgr::SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    MyJpegSourceMgr* self = of(cinfo);
    jpeg_source_mgr& pub = self->record.pub;
    while (count > long(pub.bytes_in_buffer)) {
        count -= long(pub.bytes_in_buffer);
        self->fill();
    }
    pub.next_input_byte += count;
    pub.bytes_in_buffer -= size_t(count);
}

void MyJpegSourceMgr::TermSource(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* self = of(cinfo);
    self->Seek(self->Pos() - qint64(self->record.pub.bytes_in_buffer));
}

bool FileJpegSourceMgr::Seek(qint64 position) { return device->seek(position); }
qint64 FileJpegSourceMgr::Pos() { return device->pos(); }
qint64 FileJpegSourceMgr::Read(char* out, qint64 count) { return device->read(out, count); }
bool FileJpegSourceMgr::ReadByte(char* out) { return device->getChar(out); }

bool ExternalJpegSourceMgr::Seek(qint64 position) { return stream->Seek(position + baseOffset); }
qint64 ExternalJpegSourceMgr::Pos() { return stream->Pos() - baseOffset; }
qint64 ExternalJpegSourceMgr::Read(char* out, qint64 count) { return stream->RawReadBytes(out, count); }
bool ExternalJpegSourceMgr::ReadByte(char* out) { return stream->RawReadBytes(out, 1) > 0; }

// --- construction ----------------------------------------------------------------------------------

JpegFileStruct::JpegFileStruct(QIODevice* dev, Mode mode) : BaseReadWrite(mode == Reading ? dev : nullptr, BigEndian)
{
    if (!dev)
        throwFileFormatError("Can not create JpegFileStruct!");
    jpeg_std_error(&errorManager);
    errorManager.error_exit = &ErrorExit;
    if (mode == Reading) {
        source_ = std::make_unique<FileJpegSourceMgr>(dev);
        createDecompressor();
        dev->seek(0);
        return;
    }
    compressor = std::make_unique<jpeg_compress_struct>();
    std::memset(compressor.get(), 0, sizeof(jpeg_compress_struct));
    compressor->err = &errorManager;
    compressor->client_data = this;
    call([&] { jpeg_create_compress(compressor.get()); });
    destination = std::make_unique<Destination>();
    destination->owner = this;
    destination->device = dev;
    destination->pub.init_destination = &InitDestination;
    destination->pub.empty_output_buffer = &EmptyOutputBuffer;
    destination->pub.term_destination = &TermDestination;
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = sizeof destination->buffer;
    compressor->dest = &destination->pub;
}

JpegFileStruct::JpegFileStruct(BaseReadWrite* stream, quint32 offset) : BaseReadWrite(nullptr, BigEndian)
{
    jpeg_std_error(&errorManager);
    errorManager.error_exit = &ErrorExit;
    source_ = std::make_unique<ExternalJpegSourceMgr>(stream, offset);
    createDecompressor();
    stream->Seek(offset);
}

void JpegFileStruct::createDecompressor()
{
    decompressor = std::make_unique<jpeg_decompress_struct>();
    std::memset(decompressor.get(), 0, sizeof(jpeg_decompress_struct));
    decompressor->err = &errorManager;
    decompressor->client_data = this;
    call([&] { jpeg_create_decompress(decompressor.get()); });
    decompressor->src = &source_->record.pub;
}

JpegFileStruct::~JpegFileStruct()
{
    if (decompressor)
        jpeg_destroy_decompress(decompressor.get());
    if (compressor)
        jpeg_destroy_compress(compressor.get());
}

// --- error routing -----------------------------------------------------------------------------------

template <typename F>
void JpegFileStruct::call(F&& f)
{
    failed = false;
    if (setjmp(jump) == 0)
        f();
    if (failed) {
        failed = false;
        // The library is left mid-call: reset it, so it stays usable for destruction or a new header.
        if (decompressor)
            jpeg_abort_decompress(decompressor.get());
        if (compressor)
            jpeg_abort_compress(compressor.get());
        throw FileFormatError(failure);
    }
}

template <typename F>
void JpegFileStruct::callback(j_common_ptr cinfo, F&& f)
{
    JpegFileStruct* self = owner(cinfo);
    bool ok = false;
    try {
        f();
        ok = true;
    } catch (const FileFormatError& e) {
        self->failure = e.message();
    } catch (...) {
        self->failure = QStringLiteral("Unknown exception");
    }
    // Only trivial objects live in this frame from here on.
    if (!ok) {
        self->failed = true;
        std::longjmp(self->jump, 1);
    }
}

void JpegFileStruct::ErrorExit(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    JpegFileStruct* self = owner(cinfo);
    self->failure = QString::fromUtf8(text);
    self->failed = true;
    std::longjmp(self->jump, 1);
}

// --- stream overrides --------------------------------------------------------------------------------

qint64 JpegFileStruct::Pos() { return source_ ? source_->Pos() : BaseReadWrite::Pos(); }

bool JpegFileStruct::Seek(qint64 position) { return source_ ? source_->Seek(position) : BaseReadWrite::Seek(position); }

quint8 JpegFileStruct::ReadU8()
{
    char c = 0;
    if (!source_ || !source_->ReadByte(&c))
        throwFileFormatError("Read error!");
    return quint8(c);
}

// --- marker handlers ---------------------------------------------------------------------------------

boolean JpegFileStruct::OnExifXmpMarker(j_decompress_ptr cinfo)
{
    callback(reinterpret_cast<j_common_ptr>(cinfo), [&] {
        MyJpegSourceMgr* src = MyJpegSourceMgr::of(cinfo);
        SegmentReader in(cinfo);
        char head[28];
        if (in.left < 6) {
            in.skipRest();
            return;
        }
        in.read(head, 4);
        if (std::memcmp(head, "Exif", 4) == 0) {
            in.read(head + 4, 2);
            src->exif = in.rest();
            return;
        }
        if (in.left <= 24 || std::memcmp(head, XmpIdentifier, 4) != 0) {
            in.skipRest();
            return;
        }
        in.read(head + 4, 24);
        if (std::memcmp(head, XmpIdentifier, 28) != 0 || in.left < 1) {
            in.skipRest();
            return;
        }
        in.byte();
        --in.left;
        src->xmp = in.rest();
    });
    return TRUE;
}

boolean JpegFileStruct::OnIccMarker(j_decompress_ptr cinfo)
{
    callback(reinterpret_cast<j_common_ptr>(cinfo), [&] {
        MyJpegSourceMgr* src = MyJpegSourceMgr::of(cinfo);
        SegmentReader in(cinfo);
        if (in.left < 14) {
            in.skipRest();
            return;
        }
        char head[14];
        in.read(head, 11);
        if (std::memcmp(head, "ICC_PROFILE", 11) != 0) {
            in.skipRest();
            return;
        }
        in.read(head + 11, 3);
        const int sequence = quint8(head[12]);
        const int count = quint8(head[13]);
        if (src->iccChunks.isEmpty())
            for (int i = 0; i < count; ++i)
                src->iccChunks.append(QByteArray());
        if (sequence >= 1 && sequence <= src->iccChunks.size())
            src->iccChunks[sequence - 1].append(in.rest());
        else
            in.skipRest();
    });
    return TRUE;
}

boolean JpegFileStruct::OnCommentMarker(j_decompress_ptr cinfo)
{
    callback(reinterpret_cast<j_common_ptr>(cinfo), [&] {
        SegmentReader in(cinfo);
        MyJpegSourceMgr::of(cinfo)->comments.append(QString::fromLatin1(in.rest()));
    });
    return TRUE;
}

boolean JpegFileStruct::OnPhotoshopMarker(j_decompress_ptr cinfo)
{
    callback(reinterpret_cast<j_common_ptr>(cinfo), [&] {
        MyJpegSourceMgr* src = MyJpegSourceMgr::of(cinfo);
        SegmentReader in(cinfo);
        if (in.left <= 24) {
            in.skipRest();
            return;
        }
        char name[16] = {};
        int n = 0;
        while (n < 16) {
            name[n] = char(in.byte());
            --in.left;
            if (name[n++] == 0)
                break;
        }
        char word[4];
        if (n < 9 || std::memcmp(name, "Photoshop", 9) != 0 || !in.take(word, 4) || bigEndian32(word) != 0x3842494D
            || !in.take(word, 2) || (quint8(word[0]) << 8 | quint8(word[1])) != 0x0404 || !in.take(word, 1)) {
            in.skipRest();
            return;
        }
        const long nameBytes = long(quint8(word[0]) | 1);
        if (nameBytes > in.left) {
            in.skipRest();
            return;
        }
        (*cinfo->src->skip_input_data)(cinfo, nameBytes);
        in.left -= nameBytes;
        if (!in.take(word, 4)) {
            in.skipRest();
            return;
        }
        const qint64 size = bigEndian32(word);
        if (size == 0) {
            in.skipRest();
            return;
        }
        const long t = long(std::min<qint64>((size + 1) & ~qint64(1), in.left));
        QByteArray record(int(t), '\0');
        in.read(record.data(), t);
        src->iptc = record;
        in.skipRest();
    });
    return TRUE;
}

boolean JpegFileStruct::SkipMarker(j_decompress_ptr cinfo)
{
    callback(reinterpret_cast<j_common_ptr>(cinfo), [&] { SegmentReader(cinfo).skipRest(); });
    return TRUE;
}

void JpegFileStruct::installHandlers(bool withProfile, bool withMetadata)
{
    j_decompress_ptr d = decompressor.get();
    jpeg_set_marker_processor(d, JPEG_APP0 + 2, withProfile ? &OnIccMarker : &SkipMarker);
    jpeg_set_marker_processor(d, JPEG_APP0 + 1, withMetadata ? &OnExifXmpMarker : &SkipMarker);
    jpeg_set_marker_processor(d, JPEG_COM, withMetadata ? &OnCommentMarker : &SkipMarker);
    jpeg_set_marker_processor(d, JPEG_APP0 + 13, withMetadata ? &OnPhotoshopMarker : &SkipMarker);
}

// --- reading -----------------------------------------------------------------------------------------

int JpegFileStruct::ReadHeader(bool withProfile, bool withMetadata)
{
    if (!decompressor)
        throwFileFormatError("Can not create JpegFileStruct!");
    int status = 0;
    call([&] {
        // A header read after a decode or a failed read starts the stream over.
        jpeg_abort_decompress(decompressor.get());
        installHandlers(withProfile, withMetadata);
        status = jpeg_read_header(decompressor.get(), withProfile ? TRUE : FALSE);
    });
    return status;
}

unsigned JpegFileStruct::GetWidth() const { return decompressor ? decompressor->image_width : 0; }
unsigned JpegFileStruct::GetHeight() const { return decompressor ? decompressor->image_height : 0; }

void JpegFileStruct::ReadPlane(PixelPlane& plane, unsigned d, bool withAlpha, quint16 turn, ProgressData* progress)
{
    j_decompress_ptr cinfo = decompressor.get();
    cinfo->scale_num = 1;
    cinfo->scale_denom = d;
    call([&] { jpeg_start_decompress(cinfo); });
    unsigned mask = 0;
    switch (cinfo->out_color_space) {
    case JCS_GRAYSCALE: mask = GrayLayout; break;
    case JCS_RGB: mask = RGBLayout; break;
    case JCS_CMYK: mask = CMYKLayout; break;
    default: break;
    }
    const int width = int(cinfo->output_width);
    const int height = int(cinfo->output_height);
    {
        PixelPlane fresh(mask ? (mask | (withAlpha ? AlphaBit : 0u)) : (GrayLayout | (withAlpha ? AlphaBit : 0u)), -1,
                         QSize(width, height), CMM::ProfilePtr());
        plane.swap(fresh);
    }
    ProgressStage stage(progress, height);
    if (!mask)
        throwFileFormatError("Unsupported color space!");
    const PixelFormat format(mask, -1);
    const size_t rowBytes = size_t(width) * size_t(cinfo->output_components);
    // Rows go into the plane a tile row (64 rows) at a time.
    constexpr int BlockRows = 64;
    std::vector<JSAMPLE> block(rowBytes * size_t(std::min(height, BlockRows)));
    std::vector<JSAMPROW> rows(size_t(std::min(height, BlockRows)));
    for (size_t k = 0; k < rows.size(); ++k)
        rows[k] = block.data() + k * rowBytes;
    for (int y = 0; y < height;) {
        const int want = std::min(BlockRows, height - y);
        int have = 0;
        while (have < want) {
            JDIMENSION got = 0;
            call([&] { got = jpeg_read_scanlines(cinfo, rows.data() + have, JDIMENSION(want - have)); });
            if (got == 0)
                break;
            have += int(got);
        }
        if (have == 0)
            break;
        if (mask == CMYKLayout)
            for (size_t i = 0; i < rowBytes * size_t(have); ++i)
                block[i] = JSAMPLE(255 - block[i]);
        plane.setData({0, y, width, y + have}, block.data(), unsigned(rowBytes), format);
        for (int k = 0; k < have; ++k)
            stage.step();
        y += have;
    }
    if (withAlpha)
        plane.channelWO(ChannelAlpha)->fillRectMax(plane.bounds());
    call([&] {
        // Rows the library never delivered are left as filled; finishing early is an abort.
        if (cinfo->output_scanline < cinfo->output_height)
            jpeg_abort_decompress(cinfo);
        else
            jpeg_finish_decompress(cinfo);
    });
    applyOrientation(plane, turn);
}

bool JpegFileStruct::ReadMetadata(const ContainerPtr& root)
{
    bool found = false;
    MyJpegSourceMgr* src = source_.get();
    const auto getOrCreate = [](const ContainerPtr& parent, const QByteArray& name) {
        ContainerPtr child = parent->GetContainer(name);
        if (child->name != name) {
            child = ContainerNode::Create(name);
            parent->SetContainer(child);
        }
        return child;
    };
    if (!src->comments.isEmpty()) {
        const ContainerPtr text = getOrCreate(getOrCreate(root, "TMP"), "TEXT");
        for (int i = 0; i < src->comments.size(); ++i)
            text->SetData(DataNode::Create(QByteArray::number(i), src->comments[i]));
        found = true;
    }
    if (!src->exif.isEmpty()) {
        QByteArray block = src->exif;
        QBuffer buffer(&block);
        buffer.open(QIODevice::ReadOnly);
        TagsFileStruct tags(&buffer, BigEndian);
        found |= tags.LoadTags(root);
        const ContainerPtr ifd0 = root->GetContainerByPath("TMP/IFD0");
        if (auto n = ifd0->GetData("Orientation"); holdsValue(n))
            orientation = quint16(n->GetValue(0).toUInt());
        const auto text = [&](const char* name, QString& out) {
            if (auto n = ifd0->GetData(name); holdsValue(n))
                out = n->GetValue(0).toString().trimmed();
        };
        text("Make", make);
        text("Model", model);
        text("Artist", author);
        text("Copyright", copyright);
        auto x = ifd0->GetData("XResolution");
        auto y = ifd0->GetData("YResolution");
        auto unit = ifd0->GetData("ResolutionUnit");
        if (holdsValue(x) && holdsValue(y) && holdsValue(unit)) {
            const int u = unit->GetValue(0).toInt();
            const double rx = x->GetValue(0).toDouble();
            const double ry = y->GetValue(0).toDouble();
            if ((u == 2 || u == 3) && rx > 0 && ry > 0) {
                resolutionX = rx;
                resolutionY = ry;
                resolutionUnit = u;
            }
        }
    }
    if (!src->iptc.isEmpty())
        found |= TagsFileStruct::LoadIPTC(root, src->iptc);
    if (!src->xmp.isEmpty()) {
        getOrCreate(root, "XMP")->SetData(DataNode::Create("XMLPacket", src->xmp));
        found = true;
    }
    return found;
}

void JpegFileStruct::InitResolution()
{
    resolutionX = resolutionY = screenResolution();
    resolutionUnit = 2;
    if (!decompressor)
        return;
    const double x = decompressor->X_density;
    const double y = decompressor->Y_density;
    if (decompressor->density_unit == 1) {
        resolutionX = x;
        resolutionY = y;
        resolutionUnit = 2;
    } else if (decompressor->density_unit == 2) {
        resolutionX = x;
        resolutionY = y;
        resolutionUnit = 3;
    }
}

void JpegFileStruct::WriteStdInfo(const ContainerPtr& root)
{
    ContainerPtr std = root->GetContainer("STD");
    if (std->name != "STD") {
        std = ContainerNode::Create("STD");
        root->SetContainer(std);
    }
    std->SetData(DataNode::Create("XResolution", resolutionX));
    std->SetData(DataNode::Create("YResolution", resolutionY));
    std->SetData(DataNode::Create("ResolutionUnit", unsigned(resolutionUnit)));
    std->SetData(DataNode::Create("Width", GetWidth()));
    std->SetData(DataNode::Create("Height", GetHeight()));
    const std::pair<const char*, const QString*> texts[] = {
        {"Make", &make}, {"Model", &model}, {"Author", &author}, {"Copyright", &copyright}};
    for (const auto& [name, value] : texts)
        if (!value->isEmpty())
            std->SetData(DataNode::Create(name, *value));
}

bool JpegFileStruct::ReadExifProfile(const ContainerPtr& root, ProfileHandle& profile)
{
    const auto node = root->GetContainerByPath("EXIF")->GetData("InterColorProfile");
    if (!holdsValue(node))
        return false;
    return loadProfile(node->GetValue(0).toByteArray(), profile);
}

bool JpegFileStruct::ReadIccProfile(ProfileHandle& profile)
{
    if (source_->iccChunks.isEmpty())
        return false;
    QByteArray bytes;
    for (const QByteArray& chunk : source_->iccChunks)
        bytes.append(chunk);
    return loadProfile(bytes, profile);
}

namespace {

// The same side is the longer one in both (a square fits either).
bool sameAspectSide(double r, double t) { return (r >= 1 && t >= 1) || (r <= 1 && t <= 1); }

} // namespace

QList<QSize> JpegFileStruct::GetExifThumbnailSizes(const ContainerPtr& root)
{
    QList<QSize> sizes;
    const unsigned w = GetWidth();
    const unsigned h = GetHeight();
    sizes << QSize(int(w), int(h));
    const double r = double(w) / double(h);
    try {
        const auto node = root->GetContainerByPath("TMP/IFD1")->GetData("JPEGInterchangeFormatArray");
        if (!holdsValue(node))
            return sizes;
        QByteArray bytes = node->GetValue(0).toByteArray();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&buffer);
        thumb.ReadHeader(false, false);
        const unsigned tw = thumb.GetWidth();
        const unsigned th = thumb.GetHeight();
        if (sameAspectSide(r, double(tw) / double(th)))
            sizes << QSize(int(tw), int(th));
    } catch (...) {
    }
    return sizes;
}

bool JpegFileStruct::ReadExifThumbnail(const ContainerPtr& root, PixelPlane& plane, unsigned minSide,
                                       ProgressData* progress)
{
    const double r = double(GetWidth()) / double(GetHeight());
    try {
        const auto node = root->GetContainerByPath("TMP/IFD1")->GetData("JPEGInterchangeFormatArray");
        if (!holdsValue(node))
            return false;
        QByteArray bytes = node->GetValue(0).toByteArray();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&buffer);
        if (thumb.ReadHeader(true, false) != JPEG_HEADER_OK)
            return false;
        const unsigned tw = thumb.GetWidth();
        const unsigned th = thumb.GetHeight();
        if (!sameAspectSide(r, double(tw) / double(th)) || std::max(tw, th) < minSide)
            return false;
        thumb.ReadPlane(plane, 1, false, orientation, progress);
        return true;
    } catch (...) {
        return false;
    }
}

// --- writing -----------------------------------------------------------------------------------------

void JpegFileStruct::InitDestination(j_compress_ptr) {}

boolean JpegFileStruct::EmptyOutputBuffer(j_compress_ptr cinfo)
{
    Destination* d = owner(reinterpret_cast<j_common_ptr>(cinfo))->destination.get();
    if (d->device->write(reinterpret_cast<const char*>(d->buffer), qint64(sizeof d->buffer)) == -1)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
    return TRUE;
}

void JpegFileStruct::TermDestination(j_compress_ptr cinfo)
{
    Destination* d = owner(reinterpret_cast<j_common_ptr>(cinfo))->destination.get();
    const qint64 n = qint64(sizeof d->buffer - d->pub.free_in_buffer);
    if (n > 0 && d->device->write(reinterpret_cast<const char*>(d->buffer), n) == -1)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void JpegFileStruct::SetDefaults()
{
    call([&] { jpeg_set_defaults(compressor.get()); });
}

void JpegFileStruct::SetQuality(int quality)
{
    j_compress_ptr c = compressor.get();
    call([&] { jpeg_set_quality(c, quality, TRUE); });
    c->comp_info[0].h_samp_factor = 1;
    c->comp_info[0].v_samp_factor = 1;
    if (c->in_color_space == JCS_RGB)
        for (int i = 1; i < c->num_components; ++i) {
            c->comp_info[i].h_samp_factor = 1;
            c->comp_info[i].v_samp_factor = 1;
        }
}

void JpegFileStruct::StartCompress(bool writeAllTables)
{
    call([&] { jpeg_start_compress(compressor.get(), writeAllTables ? TRUE : FALSE); });
}

void JpegFileStruct::WriteScanlines(JSAMPARRAY rows, unsigned count)
{
    call([&] { jpeg_write_scanlines(compressor.get(), rows, count); });
}

void JpegFileStruct::FinishCompress()
{
    call([&] { jpeg_finish_compress(compressor.get()); });
}

void JpegFileStruct::WriteIccProfile(const uchar* bytes, unsigned length)
{
    if (length == 0)
        return;
    const unsigned count = (length + IccChunkBytes - 1) / IccChunkBytes;
    std::vector<JOCTET> segment(IccChunkBytes + 14);
    std::memcpy(segment.data(), "ICC_PROFILE", 12);
    unsigned done = 0;
    for (unsigned k = 1; k <= count; ++k) {
        const unsigned m = std::min(length - done, IccChunkBytes);
        segment[12] = JOCTET(k);
        segment[13] = JOCTET(count);
        std::memcpy(segment.data() + 14, bytes + done, m);
        done += m;
        call([&] { jpeg_write_marker(compressor.get(), JPEG_APP0 + 2, segment.data(), m + 14); });
    }
}

void JpegFileStruct::writeMarker(int marker, const QByteArray& payload)
{
    call([&] {
        jpeg_write_marker(compressor.get(), marker, reinterpret_cast<const JOCTET*>(payload.constData()),
                          unsigned(payload.size()));
    });
}

void JpegFileStruct::WriteXmp(const QByteArray& packet)
{
    QByteArray payload(XmpIdentifier, 29);
    payload.append(packet);
    writeMarker(JPEG_APP0 + 1, payload);
}

void JpegFileStruct::WriteIptc(const MetaData* document)
{
    const QByteArray b = TagsFileStruct::SaveIPTC(document);
    if (b.isEmpty())
        return;
    QByteArray payload("Photoshop 3.0", 14);
    const auto u32 = [&](quint32 v) {
        for (int s = 24; s >= 0; s -= 8)
            payload.append(char(v >> s));
    };
    payload.append("8BIM", 4);
    payload.append(char(0x04)).append(char(0x04));
    payload.append(char(0)).append(char(0));
    u32(quint32(b.size()));
    payload.append(b);
    if (b.size() & 1)
        payload.append(char(0));
    // A record too large for one segment is the library's error.
    writeMarker(JPEG_APP0 + 13, payload);
}

QByteArray JpegFileStruct::WriteTiffBlock(const ContainerPtr& ifd0, const ContainerPtr& ifd1)
{
    QByteArray block;
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct out(&buffer, BigEndian);
    out.WriteU16(BigEndian);
    out.WriteU16(42);
    out.WriteU32(8);
    std::vector<quint32> fields;
    quint32 next = 0;
    WriteExifDirectory(ifd0, out, fields, next);
    if (next != 0) {
        const quint32 reached = quint32(buffer.size());
        buffer.seek(next);
        out.WriteU32(reached);
        buffer.seek(reached);
        quint32 unused = 0;
        WriteExifDirectory(ifd1, out, fields, unused);
    }
    buffer.close();
    return block;
}

void JpegFileStruct::WriteExif(const ContainerPtr& ifd0, const ContainerPtr& ifd1)
{
    QByteArray payload("Exif\0\0", 6);
    payload.append(WriteTiffBlock(ifd0, ifd1));
    // A payload that does not fit one segment is left out.
    if (payload.size() >= 0xFFFB)
        return;
    writeMarker(JPEG_APP0 + 1, payload);
}

QByteArray MakeJpegThumbnail(const PixelPlane& plane)
{
    QImage image;
    planeThumbnail(image, plane, 256);
    PixelPlane small;
    fromQImage(small, image.convertToFormat(QImage::Format_RGB32));
    FlattenAlpha(small);
    const int w = small.width;
    const int h = small.height;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        JpegFileStruct jpeg(&buffer, JpegFileStruct::Writing);
        jpeg_compress_struct* c = jpeg.compressor.get();
        c->image_width = JDIMENSION(w);
        c->image_height = JDIMENSION(h);
        c->input_components = 3;
        c->in_color_space = JCS_RGB;
        jpeg.SetDefaults();
        c->write_Adobe_marker = TRUE;
        c->density_unit = 1;
        c->X_density = 72;
        c->Y_density = 72;
        c->optimize_coding = TRUE;
        jpeg.SetQuality(90);
        jpeg.StartCompress(true);
        const PixelFormat format(RGBLayout, -1);
        std::vector<JSAMPLE> row(size_t(w) * 3);
        for (int y = 0; y < h; ++y) {
            small.getData(planeRow(w, y), row.data(), unsigned(row.size()), format);
            JSAMPROW rows[1] = {row.data()};
            jpeg.WriteScanlines(rows, 1);
        }
        jpeg.FinishCompress();
    }
    return bytes;
}

} // namespace Qorva::Document::FileFormat
