// The camera metadata tree, built bottom-up: each container is filled, then added to its parent.
#include "formats/raw/CameraMetadata.h"

#include "formats/ContainerNode.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <memory>

namespace Qorva::Document::FileFormat {

namespace {

// Text up to the first zero byte of a fixed-size field.
template <size_t N>
QString text(const char (&field)[N])
{
    return QString::fromUtf8(field, int(std::find(field, field + N, '\0') - field));
}

// A text that LibRaw holds by pointer and length: empty when the pointer is null.
QString text(const char* data, unsigned length)
{
    return data ? QString::fromUtf8(data, int(std::find(data, data + length, '\0') - data)) : QString();
}

using Leaves = std::initializer_list<std::pair<const char*, QVariant>>;

std::shared_ptr<ContainerNode> container(const char* name, Leaves leaves)
{
    auto c = ContainerNode::Create(name);
    for (const auto& [key, value] : leaves)
        AddMetadataValue(*c, key, value);
    return c;
}

QVariant u64(unsigned long long v) { return QVariant::fromValue<quint64>(v); }
QVariant s64(long long v) { return QVariant::fromValue<qint64>(v); }

} // namespace

void AddMetadataValue(ContainerNode& c, const QByteArray& name, const QVariant& value)
{
    c.SetData(DataNode::Create(name, value));
}

void AddGpsTriple(ContainerNode& parent, const QByteArray& name, const float (&v)[3])
{
    auto c = ContainerNode::Create(name);
    AddMetadataValue(*c, "Deg", v[0]);
    AddMetadataValue(*c, "min", v[1]);
    AddMetadataValue(*c, "sec", v[2]);
    parent.SetContainer(c);
}

void LoadCameraMetadata(ContainerNode& root, const LibRaw& p)
{
    const libraw_data_t& d = p.imgdata;
    const libraw_lensinfo_t& lens = d.lens;
    const libraw_makernotes_lens_t& mn = lens.makernotes;

    auto lensInfo = container("LensInfo",
                              { { "EXIF_MaxAp", lens.EXIF_MaxAp },
                                { "FocalLengthIn35mmFormat", int(lens.FocalLengthIn35mmFormat) },
                                { "InternalLensSerial", text(lens.InternalLensSerial) },
                                { "Lens", text(lens.Lens) },
                                { "LensMake", text(lens.LensMake) },
                                { "LensSerial", text(lens.LensSerial) },
                                { "MaxAp4MaxFocal", lens.MaxAp4MaxFocal },
                                { "MaxAp4MinFocal", lens.MaxAp4MinFocal },
                                { "MaxFocal", lens.MaxFocal },
                                { "MinFocal", lens.MinFocal } });
    lensInfo->SetContainer(container("dng", { { "MaxAp4MaxFocal", lens.dng.MaxAp4MaxFocal },
                                              { "MaxAp4MinFocal", lens.dng.MaxAp4MinFocal },
                                              { "MaxFocal", lens.dng.MaxFocal },
                                              { "MinFocal", lens.dng.MinFocal } }));
    lensInfo->SetContainer(container("makernotes", { { "Adapter", text(mn.Adapter) },
                                                     { "AdapterID", u64(mn.AdapterID) },
                                                     { "Attachment", text(mn.Attachment) },
                                                     { "AttachmentID", u64(mn.AttachmentID) },
                                                     { "body", text(mn.body) },
                                                     { "CameraFormat", int(mn.CameraFormat) },
                                                     { "CameraMount", int(mn.CameraMount) },
                                                     { "CamID", u64(mn.CamID) },
                                                     { "CurAp", mn.CurAp },
                                                     { "CurFocal", mn.CurFocal },
                                                     { "FocalLengthIn35mmFormat", mn.FocalLengthIn35mmFormat },
                                                     { "FocalType", int(mn.FocalType) },
                                                     { "FocalUnits", int(mn.FocalUnits) },
                                                     { "FocusRangeIndex", mn.FocusRangeIndex },
                                                     { "Lens", text(mn.Lens) },
                                                     { "LensFeatures_pre", text(mn.LensFeatures_pre) },
                                                     { "LensFeatures_suf", text(mn.LensFeatures_suf) },
                                                     { "LensFormat", int(mn.LensFormat) },
                                                     { "LensFStops", mn.LensFStops },
                                                     { "LensID", u64(mn.LensID) },
                                                     { "LensMount", int(mn.LensMount) },
                                                     { "MaxAp", mn.MaxAp },
                                                     { "MaxAp4CurFocal", mn.MaxAp4CurFocal },
                                                     { "MaxAp4MaxFocal", mn.MaxAp4MaxFocal },
                                                     { "MaxAp4MinFocal", mn.MaxAp4MinFocal },
                                                     { "MaxFocal", mn.MaxFocal },
                                                     { "MinAp", mn.MinAp },
                                                     { "MinAp4CurFocal", mn.MinAp4CurFocal },
                                                     { "MinAp4MaxFocal", mn.MinAp4MaxFocal },
                                                     { "MinAp4MinFocal", mn.MinAp4MinFocal },
                                                     { "MinFocal", mn.MinFocal },
                                                     { "MinFocusDistance", mn.MinFocusDistance },
                                                     { "Teleconverter", text(mn.Teleconverter) },
                                                     { "TeleconverterID", u64(mn.TeleconverterID) } }));
    lensInfo->SetContainer(container("nikon", { { "EffectiveMaxAp", lens.nikon.EffectiveMaxAp },
                                                { "LensFStops", int(lens.nikon.LensFStops) },
                                                { "LensIDNumber", int(lens.nikon.LensIDNumber) },
                                                { "LensType", int(lens.nikon.LensType) },
                                                { "MCUVersion", int(lens.nikon.MCUVersion) } }));
    auto tmp = ContainerNode::Create("TMP");
    tmp->SetContainer(lensInfo);
    root.SetContainer(tmp);

    root.SetContainer(container("STD", { { "Author", text(d.other.artist) },
                                         { "Software", text(d.idata.software) },
                                         { "Comment", text(d.other.desc) },
                                         { "CreationDate", s64(d.other.timestamp) },
                                         { "DateTime", QVariant() },
                                         { "Width", int(d.sizes.raw_width) },
                                         { "Height", int(d.sizes.raw_height) },
                                         { "Make", text(d.idata.make) },
                                         { "Model", text(d.idata.model) } }));

    root.SetContainer(container("XMP", { { "XMLPacket", text(d.idata.xmpdata, d.idata.xmplen) } }));

    const libraw_gps_info_t& gps = d.other.parsed_gps;
    auto gpsNode = ContainerNode::Create("GPS");
    AddGpsTriple(*gpsNode, "Longitude", gps.longitude);
    AddGpsTriple(*gpsNode, "Latitude", gps.latitude);
    AddGpsTriple(*gpsNode, "gpstimestamp ", gps.gpstimestamp);
    AddMetadataValue(*gpsNode, "altitude", gps.altitude);
    AddMetadataValue(*gpsNode, "altref", int(gps.altref));
    AddMetadataValue(*gpsNode, "latref", int(gps.latref));
    AddMetadataValue(*gpsNode, "longref", int(gps.longref));
    AddMetadataValue(*gpsNode, "gpsstatus", int(gps.gpsstatus));
    AddMetadataValue(*gpsNode, "gpsparsed", int(gps.gpsparsed));
    root.SetContainer(gpsNode);

    root.SetContainer(container("EXIF", { { "ExifColorSpace", d.color.ExifColorSpace },
                                          { "UniqueCameraModel", text(d.color.UniqueCameraModel) },
                                          { "LocalizedCameraModel", text(d.color.LocalizedCameraModel) },
                                          { "iso_speed", d.other.iso_speed },
                                          { "shutter", d.other.shutter },
                                          { "aperture", d.other.aperture },
                                          { "focal_len", d.other.focal_len },
                                          { "timestamp", s64(d.other.timestamp) },
                                          { "shot_order", d.other.shot_order },
                                          { "desc", text(d.other.desc) },
                                          { "artist", text(d.other.artist) },
                                          { "width", int(d.sizes.raw_width) },
                                          { "height", int(d.sizes.raw_height) },
                                          { "flip", d.sizes.flip },
                                          { "pixel_aspect", d.sizes.pixel_aspect },
                                          { "make", text(d.idata.make) },
                                          { "model", text(d.idata.model) },
                                          { "maker_index", d.idata.maker_index },
                                          { "normalized_make", text(d.idata.normalized_make) },
                                          { "normalized_model", text(d.idata.normalized_model) },
                                          { "software", text(d.idata.software) },
                                          { "dng_version", d.idata.dng_version },
                                          { "colors", d.idata.colors } }));
}

} // namespace Qorva::Document::FileFormat
