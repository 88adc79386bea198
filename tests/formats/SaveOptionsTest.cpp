// Data-loss analysis, the conversion before a save, flattening over white and the per-format
// save-options records with their settings.
#include "FormatTestUtil.h"
#include "StandInFormat.h"

#include "cmm/cManagerCMM_Profile.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/tga/FileFormatTGA.h"

#include <gtest/gtest.h>

namespace {

using namespace FormatTest;
using Qorva::DataStorage::cManagerCMM_Profile;
using Qorva::Document::MetaData;

constexpr unsigned RGBA = RGBLayout | AlphaBit;

// --- analysis -------------------------------------------------------------------------------------------------

struct Analysis
{
    int present;
    int lost;
};

Analysis analyse(FileFormatBase& f, const PixelPlane& plane, const MetaDataHandle& meta = {}, bool profile = false)
{
    Analysis a{};
    ProfileHandle p;
    if (profile)
        p = cManagerCMM_Profile::instance()->getProfile(QStringLiteral("*CMYK"));
    f.GetLostData(plane, p, meta, a.present, a.lost);
    return a;
}

TEST(LossAnalysis, TransparencyDepthAndColourModel)
{
    FileFormatBMP bmp;
    auto jpeg = jpegStandIn();
    FileFormatPNG png;
    PixelPlane opaque = makePlane<quint8>(RGBA, -1, 2, 1, {1, 2, 3, 255, 4, 5, 6, 255});
    EXPECT_EQ(analyse(*jpeg, opaque).present, 0) << "uniform 255 alpha is no transparency";
    EXPECT_EQ(analyse(*jpeg, opaque).lost, 0);

    PixelPlane seeThrough = makePlane<quint8>(RGBA, -1, 2, 1, {1, 2, 3, 254, 4, 5, 6, 255});
    EXPECT_EQ(analyse(bmp, seeThrough).present, CapAlpha);
    EXPECT_EQ(analyse(bmp, seeThrough).lost, 0);
    EXPECT_EQ(analyse(*jpeg, seeThrough).lost, LostTransparency);

    const PixelPlane grey16 = makePlane<quint16>(GrayLayout, -2, 1, 1, {1000});
    EXPECT_EQ(analyse(bmp, grey16).lost, LostBitDepth);
    EXPECT_EQ(analyse(png, grey16).lost, 0);

    const PixelPlane cmyk = makePlane<quint8>(CMYKLayout, -1, 1, 1, {1, 2, 3, 4});
    const Analysis c = analyse(png, cmyk, {}, true);
    EXPECT_EQ(c.lost, LostColorSpace);
    EXPECT_EQ(c.present & CapProfile, 0) << "a colour-model change discards the profile question";
    EXPECT_EQ(analyse(*jpeg, cmyk, {}, true).present, CapProfile);
}

TEST(LossAnalysis, MetadataSections)
{
    FileFormatPNG png;
    const PixelPlane plane = makePlane<quint8>(GrayLayout, -1, 1, 1, {7});
    MetaDataHandle meta(new MetaData());
    meta->GetOrCreateSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("PNG"));
    meta->GetOrCreateSection("/STD")->SetValue("Author", QStringLiteral("me"));
    Analysis a = analyse(png, plane, meta);
    EXPECT_EQ(a.present, CapMetadata);
    EXPECT_EQ(a.lost, LostMetadata);

    MetaDataHandle other(new MetaData());
    other->GetOrCreateSection("/EXIF")->SetValue("Make", QStringLiteral("x"));
    other->GetOrCreateSection("/Private")->SetValue("Key", 1);
    a = analyse(png, plane, other);
    EXPECT_EQ(a.present, CapMetadata | CapPrivateInfo);
    EXPECT_EQ(a.lost, LostMetadata | LostPrivateInfo);

    MetaDataHandle quiet(new MetaData());
    quiet->GetOrCreateSection("/GPS")->SetValue("Lat", 1.0);
    quiet->GetOrCreateSection("/STD")->SetValue("Width", 1);
    EXPECT_EQ(analyse(png, plane, quiet).present, 0);
}

TEST(LossAnalysis, LostFlagsFollowTheKeptBits)
{
    FileFormatBMP bmp;
    FileSaveOptionsBase options(&bmp, CapProfile, LostBitDepth, QString());
    EXPECT_EQ(options.settingsName, QStringLiteral("FileOptions"));
    EXPECT_EQ(options.GetLostFlags(), LostBitDepth | LostProfile);
    options.SetUsedProfile(true);
    EXPECT_EQ(options.GetLostFlags(), LostBitDepth);
}

// --- flattening -----------------------------------------------------------------------------------------------

TEST(FlattenAlpha, CompositesOverWhiteByElementType)
{
    PixelPlane p8 = makePlane<quint8>(RGBA, -1, 2, 1, {200, 0, 255, 128, 10, 20, 30, 255});
    FlattenAlpha(p8);
    EXPECT_FALSE(p8.hasChannel(13));
    EXPECT_EQ(pixelsOf<quint8>(p8, RGBLayout), (std::vector<quint8>{227, 127, 255, 10, 20, 30}));

    PixelPlane p16 = makePlane<quint16>(GrayLayout | AlphaBit, -2, 2, 1, {40000, 0, 1234, 65535});
    FlattenAlpha(p16);
    EXPECT_EQ(pixelsOf<quint16>(p16, GrayLayout), (std::vector<quint16>{65535, 1234}));

    PixelPlane pf = makePlane<float>(GrayLayout | AlphaBit, -3, 1, 1, {0.5f, 0.25f});
    FlattenAlpha(pf);
    EXPECT_FLOAT_EQ(pixelsOf<float>(pf, GrayLayout)[0], 0.25f * 0.5f + 0.75f);
}

TEST(FlattenAlpha, UniformTilesAndTileEdges)
{
    // 65 x 65 crosses a tile edge; one tile uniform at 128, the rest opaque except one pixel.
    std::vector<quint8> values(65 * 65 * 2);
    for (int i = 0; i < 65 * 65; ++i) {
        values[size_t(2 * i)] = 200;
        values[size_t(2 * i + 1)] = (i % 65 < 64 && i / 65 < 64) ? 128 : 255;
    }
    values[size_t(2 * (65 * 65 - 1) + 1)] = 0;
    PixelPlane plane = makePlane<quint8>(GrayLayout | AlphaBit, -1, 65, 65, values);
    FlattenAlpha(plane);
    const auto out = pixelsOf<quint8>(plane, GrayLayout);
    EXPECT_EQ(out[0], 227);
    EXPECT_EQ(out[64], 200);
    EXPECT_EQ(out[65 * 65 - 1], 255);
}

// --- conversion before the save ------------------------------------------------------------------------------------

TEST(PrepareSave, ConvertsToWhatTheFormatWrites)
{
    appStore();
    FileFormatBMP bmp;
    const PixelPlane grey16 = makePlane<quint16>(GrayLayout, -2, 2, 1, {0, 65535});
    const QByteArray file = saveBytes(bmp, grey16);
    PixelPlane back;
    ASSERT_TRUE(loadBytes(bmp, file, back));
    EXPECT_EQ(pixelsOf<quint8>(back, GrayLayout), (std::vector<quint8>{0, 255}));

    // Transparency lost: composited over white.
    auto jpeg = jpegStandIn();
    const PixelPlane rgba = makePlane<quint8>(RGBA, -1, 1, 1, {200, 200, 200, 128});
    int present = 0, lost = 0;
    jpeg->GetLostData(rgba, {}, {}, present, lost);
    SaveOptionsPtr o = jpeg->CreateSaveOptions(2, -1, rgba.size(), present, lost, QString());
    jpeg->SetSaveData(o, rgba, {}, {});
    jpeg->PrepareSave(o);
    EXPECT_FALSE(o->plane.hasChannel(13));
    EXPECT_EQ(pixelsOf<quint8>(o->plane, RGBLayout), (std::vector<quint8>{227, 227, 227}));

    // CMYK to PNG: the colour model changes to RGB.
    FileFormatPNG png;
    PixelPlane cmyk = makePlane<quint8>(CMYKLayout, -1, 1, 1, {0, 0, 0, 0});
    png.GetLostData(cmyk, {}, {}, present, lost);
    o = png.CreateSaveOptions(3, -1, cmyk.size(), present, lost, QString());
    png.SetSaveData(o, cmyk, {}, {});
    png.PrepareSave(o);
    EXPECT_EQ(o->plane.channelMask(Qorva::DataStorage::LevelChannelsMask), RGBLayout);
    EXPECT_EQ(o->plane.pixelType(), -1);
}

// --- records and their settings --------------------------------------------------------------------------------------

QVariant stored(const QString& group, const char* key)
{
    return Qorva::applicationSettingsGroup(group).value(QLatin1String(key));
}

void store(const QString& group, const char* key, const QVariant& value)
{
    Qorva::applicationSettingsGroup(group).setValue(QLatin1String(key), value);
}

TEST(SaveOptions, GroupsStoredValuesAndWriteBack)
{
    appStore().clear();
    FileFormatBMP bmp;
    {
        FileSaveOptionsBMP batch(&bmp, 1, -1, 0, 0, QStringLiteral("Batching/FileOptions"), false);
        batch.flipped = true;
        FileSaveOptionsBMP plain(&bmp, 1, -1, 0, 0, QString(), false);
    }
    EXPECT_TRUE(stored("Batching/FileOptions/BMP", "Flipped").toBool());
    EXPECT_FALSE(stored("FileOptions/BMP", "Flipped").toBool());
    EXPECT_TRUE(stored("FileOptions/BMP", "UsedAlpha").toBool()) << "destruction rewrites what was read";

    // An RGB record with kept transparency writes 32 bits and no compression, whatever was stored.
    store("FileOptions/BMP", "Compress", true);
    {
        FileSaveOptionsBMP rgb(&bmp, 2, -1, CapAlpha, 0, QString(), false);
        EXPECT_EQ(rgb.bitsPerPixel, 32);
        EXPECT_FALSE(rgb.compress);
        EXPECT_FALSE(rgb.compressAllowed);
        FileSaveOptionsBMP grey(&bmp, 1, -1, 0, 0, QString(), false);
        EXPECT_EQ(grey.bitsPerPixel, 8);
        EXPECT_TRUE(grey.compressAllowed);
        FileSaveOptionsBMP lab(&bmp, 0, -1, 0, 0, QString(), false);
        EXPECT_EQ(lab.bitsPerPixel, 0);
    }
    EXPECT_FALSE(stored("FileOptions/BMP", "Compress").toBool());
}

TEST(SaveOptions, StoredValuesAreChecked)
{
    appStore().clear();
    auto jpeg = jpegStandIn();
    struct QualityCase
    {
        QVariant stored;
        int want;
    };
    for (const QualityCase& c : {QualityCase{150, 100}, QualityCase{-5, 100}, QualityCase{0, 0}, QualityCase{"-5", 100}}) {
        store("FileOptions/Jpeg", "Quality", c.stored);
        FileSaveOptionsJpeg o(jpeg.get(), 2, -1, 0, 0, QString(), false);
        EXPECT_EQ(o.quality, c.want) << c.stored.toString().toStdString();
    }
    EXPECT_EQ(FileSaveOptionsJpeg(jpeg.get(), 3, -1, 0, 0, QString(), false).colorSpace, 4);
    EXPECT_EQ(FileSaveOptionsJpeg(jpeg.get(), 4, -1, 0, 0, QString(), false).colorSpace, 2);
    EXPECT_EQ(FileSaveOptionsJpeg(jpeg.get(), 1, -1, 0, 0, QString(), false).colorSpace, 1);

    auto tiff = tiffStandIn();
    struct TiffCase
    {
        int compression, planar, format;
        int wantCompression, wantPlanar, wantFormat;
    };
    for (const TiffCase& c : {TiffCase{32946, 3, 0, 8, 1, 0x4949}, TiffCase{2, 2, 0x4D4D, 1, 2, 0x4D4D},
                              TiffCase{32773, 1, 0x4949, 32773, 1, 0x4949}}) {
        store("FileOptions/Tiff", "Compression", c.compression);
        store("FileOptions/Tiff", "Planar", c.planar);
        store("FileOptions/Tiff", "Format", c.format);
        FileSaveOptionsTiff o(tiff.get(), 2, -1, QSize(10, 10), 0, 0, QString(), false);
        EXPECT_EQ(o.compression, c.wantCompression);
        EXPECT_EQ(o.planar, c.wantPlanar);
        EXPECT_EQ(o.byteOrder, c.wantFormat);
    }
}

TEST(SaveOptions, TiffStripsAndCompressions)
{
    appStore().clear();
    auto tiff = tiffStandIn();
    FileSaveOptionsTiff big(tiff.get(), 2, -1, QSize(4000, 3000), 0, 0, QString(), false);
    EXPECT_FALSE(big.smallImage);
    EXPECT_EQ(big.maxRowsPerStrip, 320u);
    EXPECT_EQ(big.division, 1);
    EXPECT_EQ(big.allowedCompressions, 31);
    EXPECT_EQ(big.bitsPerSample, 8);
    FileSaveOptionsTiff deep(tiff.get(), 2, -2, QSize(100, 100), 0, 0, QString(), false);
    EXPECT_EQ(deep.allowedCompressions, 15) << "16-bit images never offer JPEG";
    EXPECT_TRUE(deep.smallImage);
    EXPECT_EQ(deep.division, 0);
    FileSaveOptionsTiff alpha(tiff.get(), 2, -1, QSize(100, 100), CapAlpha, 0, QString(), false);
    EXPECT_EQ(alpha.allowedCompressions, 15);
    FileSaveOptionsTiff empty(tiff.get(), 0, -1, QSize(0, 0), 0, 0, QString(), false);
    EXPECT_FALSE(empty.stripsPossible);
}

TEST(SaveOptions, RecordsOfEveryFormat)
{
    appStore().clear();
    auto webp = webpStandIn();
    FileSaveOptionsWebp w(webp.get(), 2, -1, 0, 0, QString(), false);
    EXPECT_EQ(w.quality, 75);
    EXPECT_TRUE(w.keptFlags & CapAlpha);
    FileSaveOptionsQorva q(webp.get(), 2, -2, 0, 0, QString(), false);
    EXPECT_EQ(q.bitsPerSample, 16);
    EXPECT_EQ(q.keptFlags, CapAlpha | CapProfile | CapMetadata | CapLayers | CapPaths | CapSelections | CapPrivateInfo);
    FileSaveOptionsPSD psd(webp.get(), 2, -3, 0, 0, QString(), 2, false);
    EXPECT_EQ(psd.bitsPerSample, 32);
    EXPECT_EQ(psd.version, 2);
    EXPECT_EQ(FileSaveOptionsSVG(webp.get(), 2, -1, 0, 0, QString()).keptFlags, CapLayers);
    EXPECT_EQ(FileSaveOptionsPDF(webp.get(), 2, -4, 0, 0, QString(), false).bitsPerSample, 64);
    FileFormatTGA tga;
    store("FileOptions/TGA", "Packed", true);
    EXPECT_TRUE(FileSaveOptionsTGA(&tga, 2, -1, 0, 0, QString(), false).packed);
    FileFormatPNG png;
    FileSaveOptionsPNG p(&png, 2, -2, 0, 0, QString(), false);
    EXPECT_EQ(p.bitDepth, 16);
    EXPECT_EQ(p.compression, 6);
}

} // namespace

namespace {

// --- profile resolution ------------------------------------------------------------------------------------------

ProfileHandle describedProfile(const char* space, const QString& description)
{
    ProfileHandle p(new Qorva::CMM::cProfile());
    p->colorSpace = Qorva::CMM::iccSig(space[0] == 'G' ? "GRAY" : space[0] == 'C' ? "CMYK" : "RGB ");
    if (!description.isEmpty())
        p->setTag(Qorva::CMM::iccSig("desc"), description);
    return p;
}

TEST(ResolveProfile, BuiltInsReplaceKnownDescriptions)
{
    Qorva::CMM::registerColorEngine();
    auto* manager = cManagerCMM_Profile::instance();
    const ProfileHandle srgb = manager->getProfile(QStringLiteral("*sRGB"));

    ProfileHandle none;
    EXPECT_TRUE(FileFormatBase::ResolveProfile(none, 2));
    EXPECT_EQ(none.get(), srgb.get());

    ProfileHandle cmyk = describedProfile("CMYK", QStringLiteral("Some CMYK"));
    EXPECT_FALSE(FileFormatBase::ResolveProfile(cmyk, 2)) << "a profile of another model counts as present";
    EXPECT_EQ(cmyk.get(), srgb.get());

    ProfileHandle named = describedProfile("RGB", QStringLiteral("sRGB IEC61966-2.1"));
    EXPECT_FALSE(FileFormatBase::ResolveProfile(named, 2));
    EXPECT_EQ(named.get(), srgb.get());

    const ProfileHandle lower = describedProfile("RGB", QStringLiteral("srgb look-alike"));
    ProfileHandle kept = lower;
    FileFormatBase::ResolveProfile(kept, 2);
    EXPECT_EQ(kept.get(), lower.get()) << "the description is compared with its case";

    // The first grey "Gray D50 virtual profile" is registered; a later one receives it.
    ProfileHandle a = describedProfile("GRAY", QStringLiteral("Gray D50 virtual profile"));
    FileFormatBase::ResolveProfile(a, 1);
    ProfileHandle b = describedProfile("GRAY", QStringLiteral("Gray D50 virtual profile"));
    const ProfileHandle second = b;
    FileFormatBase::ResolveProfile(b, 1);
    EXPECT_EQ(b.get(), a.get());
    EXPECT_NE(b.get(), second.get());
    EXPECT_EQ(manager->getProfile(QStringLiteral("-Gray D50 virtual profile")).get(), a.get());
}

} // namespace
