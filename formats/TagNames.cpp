// The tag-name tables: TIFF/EXIF/Interoperability/DNG tags, GPS tags and IPTC datasets, with the
// few value conversions they carry.
#include "formats/TagsFileStruct.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <iterator>

namespace Qorva::Document::FileFormat {

namespace {

struct TagRow
{
    quint32 id;
    const char* name;
};

// Sorted by number; a tag with a TIFF/EP and an EXIF number has two rows of one name.
const TagRow kTiffTags[] = {
    {1, "InteroperabilityIndex"},
    {2, "InteroperabilityVersion"},
    {254, "NewSubfileType"},
    {255, "SubfileType"},
    {256, "ImageWidth"},
    {257, "ImageLength"},
    {258, "BitsPerSample"},
    {259, "Compression"},
    {262, "PhotometricInterpretation"},
    {263, "Thresholding"},
    {264, "CellWidth"},
    {265, "CellLength"},
    {266, "FillOrder"},
    {269, "DocumentName"},
    {270, "ImageDescription"},
    {271, "Make"},
    {272, "Model"},
    {273, "StripOffsets"},
    {274, "Orientation"},
    {277, "SamplesPerPixel"},
    {278, "RowsPerStrip"},
    {279, "StripByteCounts"},
    {280, "MinSampleValue"},
    {281, "MaxSampleValue"},
    {282, "XResolution"},
    {283, "YResolution"},
    {284, "PlanarConfiguration"},
    {285, "PageName"},
    {286, "XPosition"},
    {287, "YPosition"},
    {288, "FreeOffsets"},
    {289, "FreeByteCounts"},
    {290, "GrayResponseUnit"},
    {291, "GrayResponseCurve"},
    {292, "T4Options"},
    {293, "T6Options"},
    {296, "ResolutionUnit"},
    {297, "PageNumber"},
    {300, "ColorResponseUnit"},
    {301, "TransferFunction"},
    {305, "Software"},
    {306, "DateTime"},
    {315, "Artist"},
    {316, "HostComputer"},
    {317, "Predictor"},
    {318, "WhitePoint"},
    {319, "PrimaryChromaticities"},
    {320, "ColorMap"},
    {321, "HalftoneHints"},
    {322, "TileWidth"},
    {323, "TileLength"},
    {324, "TileOffsets"},
    {325, "TileByteCounts"},
    {326, "BadFaxLines"},
    {327, "CleanFaxData"},
    {328, "ConsecutiveBadFaxLines"},
    {330, "SubIFDs"},
    {332, "InkSet"},
    {333, "InkNames"},
    {334, "NumberOfInks"},
    {336, "DotRange"},
    {337, "TargetPrinter"},
    {338, "ExtraSamples"},
    {339, "SampleFormat"},
    {340, "SMinSampleValue"},
    {341, "SMaxSampleValue"},
    {342, "TransferRange"},
    {343, "ClipPath"},
    {344, "XClipPathUnits"},
    {345, "YClipPathUnits"},
    {346, "Indexed"},
    {347, "JPEGTables"},
    {351, "OPIProxy"},
    {400, "GlobalParametersIFD"},
    {401, "ProfileType"},
    {434, "DefaultImageColor"},
    {512, "JPEGProc"},
    {513, "JPEGInterchangeFormat"},
    {514, "JPEGInterchangeFormatLength"},
    {515, "JPEGRestartInterval"},
    {517, "JPEGLosslessPredictors"},
    {518, "JPEGPointTransforms"},
    {519, "JPEGQTables"},
    {520, "JPEGDCTables"},
    {521, "JPEGACTables"},
    {529, "YCbCrCoefficients"},
    {530, "YCbCrSubSampling"},
    {531, "YCbCrPositioning"},
    {532, "ReferenceBlackWhite"},
    {559, "StripRowCounts"},
    {700, "XMLPacket"},
    {4096, "RelatedImageFileFormat"},
    {4097, "RelatedImageWidth"},
    {4098, "RelatedImageLength"},
    {18246, "Rating"},
    {18249, "RatingPercent"},
    {28688, "SonyCurve"},
    {32781, "ImageID"},
    {32953, "RefPts"},
    {32954, "RegionTackPoint"},
    {32955, "RegionWarpCorners"},
    {32956, "RegionAffine"},
    {32995, "Matteing"},
    {32996, "DataType"},
    {32997, "ImageDepth"},
    {32998, "TileDepth"},
    {33300, "ImageFullWidth"},
    {33301, "ImageFullLength"},
    {33302, "TextureFormat"},
    {33303, "WrapModes"},
    {33304, "FovCot"},
    {33305, "WorldToScreen"},
    {33306, "WorldToCamera"},
    {33405, "WriterSerialNumber"},
    {33421, "CFARepeatPatternDIM"},
    {33422, "CFAPattern"},
    {33423, "BatteryLevel"},
    {33424, "KodakDCRPrivateIFD"},
    {33432, "Copyright"},
    {33434, "ExposureTime"},
    {33437, "FNumber"},
    {33723, "IPTCNAA"},
    {34016, "IT8Site"},
    {34017, "IT8ColorSequence"},
    {34018, "IT8Header"},
    {34019, "IT8RasterPading"},
    {34020, "IT8BitsPerRunLength"},
    {34021, "IT8BitsPerExtendedRunLength"},
    {34022, "IT8ColorTable"},
    {34023, "IT8ImageColorIndicator"},
    {34024, "IT8BkgColorIndicator"},
    {34025, "IT8ImageColorValue"},
    {34026, "IT8BkgColorValue"},
    {34027, "IT8PixelIntensityRange"},
    {34028, "IT8TransparencyIndicator"},
    {34029, "IT8ColorCharacterization"},
    {34030, "IT8HCUsage"},
    {34031, "IT8TrapIndicator"},
    {34032, "IT8CMYKEquivalent"},
    {34232, "FrameCount"},
    {34310, "LeafPKTS"},
    {34377, "ImageResources"},
    {34665, "Exif IFD Pointer"},
    {34675, "InterColorProfile"},
    {34732, "ImageLayer"},
    {34750, "JBIGOptions"},
    {34850, "ExposureProgram"},
    {34852, "SpectralSensitivity"},
    {34853, "GPSIFD"},
    {34855, "ISOSpeedRatings"},
    {34856, "OECF"},
    {34857, "Interlace"},
    {34858, "TimeZoneOffset"},
    {34859, "SelfTimerMode"},
    {34864, "SensitivityType"},
    {34865, "StandardOutputSensitivity"},
    {34866, "RecommendedExposureIndex"},
    {34867, "ISOSpeed"},
    {34868, "ISOSpeedLatitudeyyy"},
    {34869, "ISOSpeedLatitudezzz"},
    {34908, "FaxRecvParams"},
    {34909, "FaxSubAddress"},
    {34910, "FaxRecvTime"},
    {34911, "FaxDCS"},
    {34929, "FedexEDR"},
    {36864, "ExifVersion"},
    {36867, "DateTimeOriginal"},
    {36868, "DateTimeDigitized"},
    {36880, "OffsetTime"},
    {36881, "OffsetTimeOriginal"},
    {36882, "OffsetTimeDigitized"},
    {37121, "ComponentsConfiguration"},
    {37122, "CompressedBitsPerPixel"},
    {37377, "ShutterSpeedValue"},
    {37378, "ApertureValue"},
    {37379, "BrightnessValue"},
    {37380, "ExposureBiasValue"},
    {37381, "MaxApertureValue"},
    {37382, "SubjectDistance"},
    {37383, "MeteringMode"},
    {37384, "LightSource"},
    {37385, "Flash"},
    {37386, "FocalLength"},
    {37387, "FlashEnergy"},
    {37388, "SpatialFrequencyResponse"},
    {37389, "Noise"},
    {37390, "FocalPlaneXResolution"},
    {37391, "FocalPlaneYResolution"},
    {37392, "FocalPlaneResolutionUnit"},
    {37393, "ImageNumber"},
    {37394, "SecurityClassification"},
    {37395, "ImageHistory"},
    {37396, "SubjectArea"},
    {37397, "ExposureIndex"},
    {37398, "TIFFEPStandardID"},
    {37399, "SensingMethod"},
    {37439, "StoNits"},
    {37500, "MakerNote"},
    {37510, "UserComment"},
    {37520, "SubSecTime"},
    {37521, "SubSecTimeOriginal"},
    {37522, "SubSecTimeDigitized"},
    {37724, "ImageSourceData"},
    {40091, "XPTitle"},
    {40092, "XPComment"},
    {40093, "XPAuthor"},
    {40094, "XPKeywords"},
    {40095, "XPSubject"},
    {40960, "FlashpixVersion"},
    {40961, "ColorSpace"},
    {40962, "PixelXDimension"},
    {40963, "PixelYDimension"},
    {40964, "RelatedSoundFile"},
    {40965, "InteroperabilityIFD"},
    {41483, "FlashEnergy"},
    {41484, "SpatialFrequencyResponse"},
    {41486, "FocalPlaneXResolution"},
    {41487, "FocalPlaneYResolution"},
    {41488, "FocalPlaneResolutionUnit"},
    {41492, "SubjectLocation"},
    {41493, "ExposureIndex"},
    {41495, "SensingMethod"},
    {41728, "FileSource"},
    {41729, "SceneType"},
    {41730, "CFAPattern"},
    {41985, "CustomRendered"},
    {41986, "ExposureMode"},
    {41987, "WhiteBalance"},
    {41988, "DigitalZoomRatio"},
    {41989, "FocalLengthIn35mmFilm"},
    {41990, "SceneCaptureType"},
    {41991, "GainControl"},
    {41992, "Contrast"},
    {41993, "Saturation"},
    {41994, "Sharpness"},
    {41995, "DeviceSettingDescription"},
    {41996, "SubjectDistanceRange"},
    {42016, "ImageUniqueID"},
    {42032, "CameraOwnerName"},
    {42033, "BodySerialNumber"},
    {42034, "LensSpecification"},
    {42035, "LensMake"},
    {42036, "LensModel"},
    {42037, "LensSerialNumber"},
    {42240, "Gamma"},
    {50341, "PrintIM"},
    {50706, "DNGVersion"},
    {50707, "DNGBackwardVersion"},
    {50708, "UniqueCameraModel"},
    {50709, "LocalizedCameraModel"},
    {50710, "CFAPlaneColor"},
    {50711, "CFALayout"},
    {50712, "LinearizationTable"},
    {50713, "BlackLevelRepeatDim"},
    {50714, "BlackLevel"},
    {50715, "BlackLevelDeltaH"},
    {50716, "BlackLevelDeltaV"},
    {50717, "WhiteLevel"},
    {50718, "DefaultScale"},
    {50719, "DefaultCropOrigin"},
    {50720, "DefaultCropSize"},
    {50721, "ColorMatrix1"},
    {50722, "ColorMatrix2"},
    {50723, "CameraCalibration1"},
    {50724, "CameraCalibration2"},
    {50725, "ReductionMatrix1"},
    {50726, "ReductionMatrix2"},
    {50727, "AnalogBalance"},
    {50728, "AsShotNeutral"},
    {50729, "AsShotWhiteXY"},
    {50730, "BaselineExposure"},
    {50731, "BaselineNoise"},
    {50732, "BaselineSharpness"},
    {50733, "BayerGreenSplit"},
    {50734, "LinearResponseLimit"},
    {50735, "CameraSerialNumber"},
    {50736, "LensInfo"},
    {50737, "ChromaBlurRadius"},
    {50738, "AntiAliasStrength"},
    {50739, "ShadowScale"},
    {50740, "DNGPrivateData"},
    {50741, "MakerNoteSafety"},
    {50752, "RawImageSegmentation"},
    {50778, "CalibrationIlluminant1"},
    {50779, "CalibrationIlluminant2"},
    {50780, "BestQualityScale"},
    {50781, "RawDataUniqueID"},
    {50827, "OriginalRawFileName"},
    {50828, "OriginalRawFileData"},
    {50829, "ActiveArea"},
    {50830, "MaskedAreas"},
    {50831, "AsShotICCProfile"},
    {50832, "AsShotPreprofileMatrix"},
    {50833, "CurrentICCProfile"},
    {50834, "CurrentPreProfileMatrix"},
    {50879, "ColorimetricReference"},
    {50931, "CameraCalibrationSignature"},
    {50932, "ProfileCalibrationSignature"},
    {50933, "ExtraCameraProfiles"},
    {50934, "AsShotProfileName"},
    {50935, "NoiseReductionApplied"},
    {50936, "ProfileName"},
    {50937, "ProfileHueSatMapDims"},
    {50938, "ProfileHueSatMapData1"},
    {50939, "ProfileHueSatMapData2"},
    {50940, "ProfileToneCurve"},
    {50941, "ProfileEmbedPolicy"},
    {50942, "ProfileCopyright"},
    {50964, "ForwardMatrix1"},
    {50965, "ForwardMatrix2"},
    {50966, "PreviewApplicationName"},
    {50967, "PreviewApplicationVersion"},
    {50968, "PreviewSettingsName"},
    {50969, "PreviewSettingsDigest"},
    {50970, "PreviewColorSpace"},
    {50971, "PreviewDateTime"},
    {50972, "RawImageDigest"},
    {50973, "OriginalRawFileDigest"},
    {50974, "SubTileBlockSize"},
    {50975, "RowInterleaveFactor"},
    {50981, "ProfileLookTableDims"},
    {50982, "ProfileLookTableData"},
    {51008, "OpcodeList1"},
    {51009, "OpcodeList2"},
    {51022, "OpcodeList3"},
    {51041, "NoiseProfile"},
    {51043, "TimeCodes"},
    {51044, "FrameRate"},
    {51058, "TStop"},
    {51071, "QorvaPrivateDirectory"},
    {51081, "ReelName"},
    {51089, "OriginalDefaultFinalSize"},
    {51090, "OriginalBestQualityFinalSize"},
    {51091, "OriginalDefaultCropSize"},
    {51105, "CameraLabel"},
    {51107, "ProfileHueSatMapEncoding"},
    {51108, "ProfileLookTableEncoding"},
    {51109, "BaselineExposureOffset"},
    {51110, "DefaultBlackRender"},
    {51111, "NewRawImageDigest"},
    {51112, "RawToPreviewGain"},
    {51113, "CacheBlob"},
    {51114, "CacheVersion"},
    {51125, "DefaultUserCrop"},
    {65024, "KodakKDCPrivateIFD"},
    {65535, "DCSHueShiftValues"},
};

const char* const kGpsTags[] = {
    "GPSVersionID",
    "GPSLatitudeRef",
    "GPSLatitude",
    "GPSLongitudeRef",
    "GPSLongitude",
    "GPSAltitudeRef",
    "GPSAltitude",
    "GPSTimeStamp",
    "GPSSatellites",
    "GPSStatus",
    "GPSMeasureMode",
    "GPSDOP",
    "GPSSpeedRef",
    "GPSSpeed",
    "GPSTrackRef",
    "GPSTrack",
    "GPSImgDirectionRef",
    "GPSImgDirection",
    "GPSMapDatum",
    "GPSDestLatitudeRef",
    "GPSDestLatitude",
    "GPSDestLongitudeRef",
    "GPSDestLongitude",
    "GPSDestBearingRef",
    "GPSDestBearing",
    "GPSDestDistanceRef",
    "GPSDestDistance",
    "GPSProcessingMethod",
    "GPSAreaInformation",
    "GPSDateStamp",
    "GPSDifferential",
    "GPSHPositioningError",
};

struct IptcRow
{
    int record;
    int dataset;
    const char* name;
};

// In record and dataset order. 2:95 (Province/State) has a name of its own, so that it neither
// overwrites 2:92 when merged nor is written back as 2:92.
const IptcRow kIptcDatasets[] = {
    {1, 0, "ModelVersion"},
    {1, 5, "Destination"},
    {1, 20, "FileFormat"},
    {1, 22, "FileFormatVersion"},
    {1, 30, "ServiceIdentifier"},
    {1, 40, "EnvelopeNumber"},
    {1, 50, "ProductID"},
    {1, 60, "EnvelopePriority"},
    {1, 70, "DateSent"},
    {1, 80, "TimeSent"},
    {1, 90, "CodeCharacterSet"},
    {1, 100, "UNO"},
    {1, 120, "ARMIdentifier"},
    {1, 122, "ARMVersion"},
    {2, 0, "RecordVersion"},
    {2, 3, "ObjectTypeReference"},
    {2, 4, "ObjectAttributeReference"},
    {2, 5, "ObjectName"},
    {2, 7, "EditStatus"},
    {2, 8, "EditorialUpdate"},
    {2, 10, "Urgency"},
    {2, 12, "SubjectReference"},
    {2, 15, "Category"},
    {2, 20, "SupplementalCategory"},
    {2, 22, "FixtureIdentifier"},
    {2, 25, "Keywords"},
    {2, 26, "ContentLocationCode"},
    {2, 27, "ContentLocationName"},
    {2, 30, "ReleaseDate"},
    {2, 35, "ReleaseTime"},
    {2, 37, "ExpirationDate"},
    {2, 38, "ExpirationTime"},
    {2, 40, "SpecialInstructions"},
    {2, 42, "ActionAdvised"},
    {2, 55, "DateCreated"},
    {2, 60, "TimeCreated"},
    {2, 62, "DigitalCreationDate"},
    {2, 63, "DigitalCreationTime"},
    {2, 65, "OriginatingProgram"},
    {2, 70, "ProgramVersion"},
    {2, 75, "ObjectCycle"},
    {2, 80, "Creator"},
    {2, 85, "Creator's jobtitle"},
    {2, 90, "City"},
    {2, 92, "SubLocation"},
    {2, 95, "ProvinceState"},
    {2, 100, "Country code"},
    {2, 101, "Country"},
    {2, 103, "OriginalTransmissionReference"},
    {2, 105, "Headline"},
    {2, 110, "Credit"},
    {2, 115, "Source"},
    {2, 116, "CopyrightNotice"},
    {2, 118, "Contact"},
    {2, 120, "Caption"},
    {2, 122, "Writer"},
    {2, 125, "RasterizedCaption"},
    {2, 130, "ImageType"},
    {2, 131, "ImageOrientation"},
    {2, 135, "LanguageIdentifier"},
    {2, 150, "AudioType"},
    {2, 151, "AudioSamplingRate"},
    {2, 152, "AudioSamplingResolution"},
    {2, 153, "AudioDuration"},
    {2, 154, "AudioOutcue"},
    {2, 200, "ObjDataPreviewFileFormat"},
    {2, 201, "ObjDataPreviewFileFormatVer"},
    {2, 202, "ObjDataPreviewData"},
};

struct PrivateRow
{
    quint32 id;
    const char* name;
};

const PrivateRow kPrivateTags[] = {
    {61441, "Description"}, {61442, "LayerName"}, {61443, "LayerID"}, {61444, "LayerOwnerId"},
    {61445, "LayerType"}, {61446, "LayerState"}, {61447, "LayerLocks"}, {61448, "LayerBlendModeKey"},
    {61449, "LayerBlendChannels"}, {61450, "LayerOpacity"}, {61451, "LayerBlendSourceRange"},
    {61452, "LayerBlendDestinationRange"}, {61453, "LayerSelected"}, {61472, "ArtisticBackType"},
    {61473, "ArtisticTextureScale"}, {61474, "ArtisticTextureRough"}, {61475, "ArtisticColorOpacity"},
    {61476, "ArtisticColorTrans"}, {61477, "ArtisticBackColor1"}, {61478, "ArtisticBackColor2"},
    {61479, "ArtisticPaintColor"}, {61480, "ArtisticPaintBump"}, {61481, "ArtisticPaintDamp"},
    {61482, "ArtisticTextureBump"},
};

const char* tiffName(quint32 id)
{
    const auto it = std::lower_bound(std::begin(kTiffTags), std::end(kTiffTags), id,
                                     [](const TagRow& row, quint32 key) { return row.id < key; });
    return it != std::end(kTiffTags) && it->id == id ? it->name : nullptr;
}

const char* iptcName(quint32 id)
{
    for (const IptcRow& row : kIptcDatasets)
        if (quint32(row.record) * 65536u + quint32(row.dataset) == id)
            return row.name;
    return nullptr;
}

// The leaf's "Id": the number looked up and its decimal text for the unknown-number name (empty
// when the leaf has no "Id").
struct LeafId
{
    quint32 number;
    QByteArray text;
};

LeafId leafId(const TagsFileStruct::DataPtr& leaf)
{
    const QVariant id = leaf->GetAttribute("Id");
    if (!id.isValid())
        return {0, {}};
    return {id.toUInt(), id.toString().toLatin1()};
}

void nameUnknown(const TagsFileStruct::DataPtr& leaf, const LeafId& id)
{
    leaf->name = "Unknown (" + id.text + ")";
}

// The bytes of value 0 up to the first zero byte.
QByteArray bytesToZero(const TagsFileStruct::DataPtr& leaf)
{
    const QByteArray bytes = leaf->GetValue(0).toByteArray();
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// "UserComment": an 8-byte character code, then the text. Unknown codes keep the raw bytes.
void convertUserComment(const TagsFileStruct::DataPtr& leaf, bool littleEndian)
{
    const QByteArray bytes = leaf->GetValue(0).toByteArray();
    if (bytes.size() < 8)
        return;
    const QByteArray code = bytes.left(8);
    const QByteArray body = bytes.mid(8);
    if (code == QByteArray("ASCII\0\0\0", 8)) {
        const int zero = body.indexOf('\0');
        leaf->SetValue(QString::fromLocal8Bit(zero < 0 ? body : body.left(zero)));
    } else if (code == QByteArray("UNICODE\0", 8)) {
        std::vector<char16_t> units(std::size_t(body.size() / 2));
        for (std::size_t i = 0; i < units.size(); ++i) {
            const auto lo = quint8(body[int(2 * i)]);
            const auto hi = quint8(body[int(2 * i + 1)]);
            units[i] = littleEndian ? char16_t(lo | hi << 8) : char16_t(hi | lo << 8);
        }
        leaf->SetValue(QString::fromUtf16(units.data(), int(units.size())));
    }
}

} // namespace

void TagsFileStruct::TagName(const DataPtr& leaf)
{
    const LeafId id = leafId(leaf);
    const char* name = tiffName(id.number);
    if (!name) {
        nameUnknown(leaf, id);
        return;
    }
    leaf->name = name;
    switch (id.number) {
    case 269: case 270: case 285: case 305: case 315: case 316: case 333: case 337: case 33432:
        leaf->SetValue(QString::fromUtf8(bytesToZero(leaf)));
        break;
    case 306: case 36867: case 36868:
        leaf->SetValue(QDateTime::fromString(leaf->GetValue(0).toString(), QStringLiteral("yyyy:MM:dd HH:mm:ss")));
        leaf->SetAttribute("Type", DateTimeType);
        leaf->SetAttribute("Length", 1u);
        break;
    case 37510:
        convertUserComment(leaf, IsLittleEndian());
        break;
    default:
        break;
    }
}

void TagsFileStruct::GpsTagName(const DataPtr& leaf)
{
    const LeafId id = leafId(leaf);
    if (id.number >= std::size(kGpsTags)) {
        nameUnknown(leaf, id);
        return;
    }
    leaf->name = kGpsTags[id.number];
    if (id.number == 0) {
        const QByteArray bytes = leaf->GetValue(0).toByteArray();
        QStringList parts;
        for (int i = 0; i < 4; ++i)
            parts << QString::number(i < bytes.size() ? quint8(bytes[i]) : 0);
        leaf->SetValue(parts.join(QLatin1Char('.')));
    }
}

void TagsFileStruct::IptcDatasetName(const DataPtr& leaf)
{
    const LeafId id = leafId(leaf);
    const char* name = iptcName(id.number);
    if (!name) {
        nameUnknown(leaf, id);
        return;
    }
    leaf->name = name;
    switch (id.number) {
    case 0x2001E: case 0x20025: case 0x20037: case 0x2003E: // release, expiration, creation dates
        leaf->SetValue(QDate::fromString(leaf->GetValue(0).toString(), QStringLiteral("yyyyMMdd")));
        leaf->SetAttribute("Length", 1u);
        break;
    case 0x20023: case 0x20026: case 0x2003C: case 0x2003F: // and their times; the zone is dropped
        leaf->SetValue(QTime::fromString(leaf->GetValue(0).toString().left(6), QStringLiteral("HHmmss")));
        leaf->SetAttribute("Length", 1u);
        break;
    default:
        break;
    }
}

bool TagsFileStruct::IptcDatasetId(const QByteArray& name, quint32& id)
{
    for (const IptcRow& row : kIptcDatasets) {
        if (row.record == 1 && row.dataset == 90)
            continue; // "CodeCharacterSet" is written by its own rule
        if (name == row.name) {
            id = quint32(row.record) * 65536u + quint32(row.dataset);
            return true;
        }
    }
    return false;
}

void TagsFileStruct::PrivateTagName(const DataPtr& leaf)
{
    const quint32 id = leaf->GetAttribute("Id").toUInt();
    for (const PrivateRow& row : kPrivateTags) {
        if (row.id == id) {
            leaf->name = row.name;
            return;
        }
    }
    TagName(leaf);
}

} // namespace Qorva::Document::FileFormat
