// The save-options panels, driven offscreen by clicks: data-kind boxes and their warning icon,
// the format controls and their records; a gallery of every panel goes into the build folder.
#include "FormatTestUtil.h"

#include "formats/SaveOptionsPanels.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/tga/FileFormatTGA.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/webp/FileFormatWebp.h"
#include "gui/Param.h"
#include "gui/StyleFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "ScopedLook.h"

#include <gtest/gtest.h>

namespace {

using namespace FormatTest;


QImage shot(QWidget& panel, const char* name)
{
    panel.layout()->activate();
    const QImage image = panel.grab().toImage();
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
    image.save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/save-panel-%1.png").arg(QLatin1String(name)));
    return image;
}

// Pixels of the warning icon's amber inside the box's rectangle.
int amberPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() > 140 && c.green() < 200 && c.blue() < 60;
        }
    return n;
}

int brightest(const QImage& image, const QRect& area)
{
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, qGray(image.pixel(x, y)));
    return best;
}

TEST(SavePanels, ProfileBoxWarnsUntilTheProfileIsKept)
{
    appStore();
    ScopedLook look;
    FileFormatJpeg jpeg;
    FileSaveOptionsJpeg record(&jpeg, 2, -1, CapProfile | CapMetadata, LostProfile, QStringLiteral("Tests/Panels"),
                               true);
    record.SetUsedProfile(false);
    record.lostFlags |= LostProfile;
    SaveOptionsJpeg panel(&record);
    panel.SetProfileName(QStringLiteral("sRGB IEC61966-2.1"));
    panel.show();
    EXPECT_EQ(panel.chProfile->text(), QStringLiteral("Profile: 'sRGB IEC61966-2.1'"));
    EXPECT_FALSE(panel.chProfile->isChecked());
    const QImage before = shot(panel, "jpeg-warning");
    EXPECT_GT(amberPixels(before, panel.chProfile->geometry()), 4) << "the warning icon shows";

    QSignalSpy attention(&panel, &SaveOptionsJpeg::Attention);
    panel.chProfile->click();
    EXPECT_TRUE(record.keeps(CapProfile));
    EXPECT_FALSE(record.lostFlags & LostProfile);
    ASSERT_EQ(attention.count(), 1);
    EXPECT_EQ(attention.at(0).at(0).toInt(), record.lostFlags);
    const QImage after = shot(panel, "jpeg");
    EXPECT_EQ(amberPixels(after, panel.chProfile->geometry()), 0);
}

TEST(SavePanels, BmpCompressAndFlipExcludeEachOther)
{
    appStore();
    FileFormatBMP bmp;
    FileSaveOptionsBMP record(&bmp, 1, -1, 0, 0, QStringLiteral("Tests/Panels"), true);
    record.compressAllowed = true;
    record.flipped = true;
    record.compress = false;
    SaveOptionsBMP panel(&record);
    panel.show();
    EXPECT_FALSE(panel.chAlpha->isEnabled()) << "no alpha channel: disabled, unchecked";
    EXPECT_FALSE(panel.chAlpha->isChecked());
    panel.chCompress->click();
    EXPECT_TRUE(record.compress);
    EXPECT_FALSE(record.flipped);
    EXPECT_FALSE(panel.chFlip->isChecked());
    panel.chFlip->click();
    EXPECT_TRUE(record.flipped);
    EXPECT_FALSE(record.compress);
    EXPECT_FALSE(panel.chCompress->isChecked());

    FileSaveOptionsBMP colour(&bmp, 2, -1, 0, 0, QStringLiteral("Tests/Panels"), true);
    colour.compressAllowed = false;
    SaveOptionsBMP colourPanel(&colour);
    EXPECT_FALSE(colourPanel.chCompress->isEnabled());
    EXPECT_FALSE(colourPanel.chCompress->isChecked());
}

TEST(SavePanels, WebpLosslessDisablesQualityAndTgaPacking)
{
    appStore();
    ScopedLook look;
    FileFormatWebp webp;
    FileSaveOptionsWebp record(&webp, 2, -1, CapAlpha, 0, QStringLiteral("Tests/Panels"), true);
    record.lossless = false;
    SaveOptionsWebp panel(&record);
    panel.show();
    panel.cbLossless->click();
    EXPECT_TRUE(record.lossless);
    EXPECT_FALSE(panel.Quality->isEnabled());
    shot(panel, "webp-lossless");
    panel.cbLossless->click();
    EXPECT_TRUE(panel.Quality->isEnabled());

    FileFormatTGA tga;
    FileSaveOptionsTGA grey(&tga, 1, -1, 0, 0, QStringLiteral("Tests/Panels"), true);
    SaveOptionsTGA greyPanel(&grey);
    EXPECT_FALSE(greyPanel.chPacked->isEnabled());
    FileSaveOptionsTGA rgb(&tga, 2, -1, CapAlpha, 0, QStringLiteral("Tests/Panels"), true);
    rgb.packed = true;
    rgb.SetUsedAlpha(false);
    SaveOptionsTGA rgbPanel(&rgb);
    rgbPanel.show();
    EXPECT_TRUE(rgbPanel.chPacked->isChecked());
    rgbPanel.chAlpha->click();
    EXPECT_FALSE(rgbPanel.chPacked->isEnabled());
    EXPECT_FALSE(rgbPanel.chPacked->isChecked());
    EXPECT_TRUE(rgb.packed) << "the record keeps its choice";
    shot(rgbPanel, "tga");
}

TEST(SavePanels, Gallery)
{
    appStore();
    ScopedLook look;
    FileFormatPNG png;
    FileSaveOptionsPNG record(&png, 2, -1, CapAlpha | CapProfile, 0, QStringLiteral("Tests/Panels"), true);
    SaveOptionsPNG panel(&record);
    panel.show();
    shot(panel, "png");
    FileFormatBMP bmp;
    FileSaveOptionsBMP bmpRecord(&bmp, 1, -1, 0, 0, QStringLiteral("Tests/Panels"), true);
    SaveOptionsBMP bmpPanel(&bmpRecord);
    bmpPanel.show();
    const QImage image = shot(bmpPanel, "bmp");
    // A disabled row is drawn dimmer than an enabled one.
    EXPECT_LT(brightest(image, bmpPanel.chProfile->geometry()) + 40, brightest(image, bmpPanel.chFlip->geometry()));
}

struct StripCase
{
    quint32 maxRows, rows, want;
};

// Choosing JPEG rounds the strip height to whole 16-row blocks within the record's limits.
TEST(TiffPanel, JpegStripsHoldWholeBlocks)
{
    appStore();
    FileFormatTiff tiff;
    for (const StripCase& c : {StripCase{320, 40, 48}, StripCase{320, 23, 16}, StripCase{320, 8, 16},
                               StripCase{10, 20, 10}}) {
        FileSaveOptionsTiff record(&tiff, 2, -1, QSize(4000, 3000), 0, 0, QStringLiteral("Tests/Panels"), true);
        record.maxRowsPerStrip = c.maxRows;
        record.rowsPerStrip = c.rows;
        record.compression = 1;
        SaveOptionsTiff panel(&record);
        panel.show();
        panel.rbJPEG->click();
        EXPECT_EQ(record.compression, 7);
        EXPECT_EQ(record.rowsPerStrip, c.want) << c.maxRows << " " << c.rows;
        EXPECT_EQ(record.minRowsPerStrip, 16u);
        panel.rbLZW->click();
        EXPECT_EQ(record.compression, 5);
        EXPECT_EQ(record.minRowsPerStrip, 1u);
        EXPECT_EQ(record.rowsPerStrip, c.want) << "leaving JPEG keeps the strip height";
    }
}

TEST(TiffPanel, StoredChoicesOpenAsTheImageAllows)
{
    appStore();
    ScopedLook look;
    FileFormatTiff tiff;
    FileSaveOptionsTiff eight(&tiff, 2, -1, QSize(4000, 3000), 0, 0, QStringLiteral("Tests/Panels"), true);
    eight.compression = 7;
    eight.planar = 2;
    SaveOptionsTiff panel(&eight);
    panel.show();
    EXPECT_TRUE(panel.rbJPEG->isChecked());
    EXPECT_FALSE(panel.rbPlanar->isEnabled());
    EXPECT_TRUE(panel.rbContiguous->isChecked());
    EXPECT_EQ(eight.planar, 1);
    EXPECT_TRUE(panel.jpegQuality->isEnabled());
    EXPECT_EQ(eight.rowsPerStrip, 16u);
    shot(panel, "tiff-jpeg");

    FileSaveOptionsTiff sixteen(&tiff, 2, -2, QSize(4000, 3000), 0, 0, QStringLiteral("Tests/Panels"), true);
    sixteen.compression = 7;
    SaveOptionsTiff deepPanel(&sixteen);
    EXPECT_FALSE(deepPanel.rbJPEG->isEnabled());
    EXPECT_TRUE(deepPanel.rbNone->isChecked());
    EXPECT_EQ(sixteen.compression, 1);
    EXPECT_FALSE(deepPanel.jpegQuality->isEnabled());

    panel.rbMotorola->click();
    EXPECT_EQ(eight.byteOrder, 0x4D4D);
    panel.rbIntel->click();
    EXPECT_EQ(eight.byteOrder, 0x4949);
}

TEST(TiffPanel, KeepingTransparencyMovesJpegToDeflate)
{
    appStore();
    ScopedLook look;
    FileFormatTiff tiff;
    FileSaveOptionsTiff record(&tiff, 2, -1, QSize(640, 480), CapAlpha, LostTransparency,
                               QStringLiteral("Tests/Panels"), true);
    record.SetUsedAlpha(false);
    record.allowedCompressions = 31;
    record.compression = 7;
    SaveOptionsTiff panel(&record);
    panel.show();
    ASSERT_TRUE(panel.rbJPEG->isChecked());
    QSignalSpy attention(&panel, &SaveOptionsTiff::Attention);
    panel.chAlpha->click();
    EXPECT_TRUE(panel.rbDeflate->isChecked());
    EXPECT_EQ(record.compression, 8);
    EXPECT_FALSE(panel.rbJPEG->isEnabled());
    EXPECT_TRUE(panel.rbPlanar->isEnabled());
    EXPECT_FALSE(panel.jpegQuality->isEnabled());
    EXPECT_EQ(record.allowedCompressions, 15);
    EXPECT_EQ(attention.count(), 1);
    shot(panel, "tiff");
    panel.chAlpha->click();
    EXPECT_TRUE(panel.rbJPEG->isEnabled());
    EXPECT_FALSE(panel.rbJPEG->isChecked());
    EXPECT_EQ(record.allowedCompressions, 31);
}

TEST(PsdPanel, PathsBoxWarnsWhileThePathsAreLost)
{
    appStore();
    ScopedLook look;
    FileSaveOptionsPSD record(nullptr, 2, -1, CapPaths | CapLayers | CapAlpha, 0, QStringLiteral("Tests/Panels"), 1,
                              true);
    record.SetUsedDocPaths(true);
    record.SetUsedLayers(true);
    SaveOptionsPSD panel(&record);
    panel.show();
    EXPECT_EQ(amberPixels(shot(panel, "psd"), panel.chDocPath->geometry()), 0);
    QSignalSpy attention(&panel, &SaveOptionsPSD::Attention);
    panel.chDocPath->click();
    EXPECT_TRUE(record.lostFlags & LostPaths);
    ASSERT_EQ(attention.count(), 1);
    EXPECT_EQ(attention.at(0).at(0).toInt(), record.lostFlags);
    EXPECT_GT(amberPixels(shot(panel, "psd-paths-lost"), panel.chDocPath->geometry()), 4);
    panel.chDocPath->click();
    EXPECT_FALSE(record.lostFlags & LostPaths);
    EXPECT_EQ(amberPixels(shot(panel, "psd"), panel.chDocPath->geometry()), 0);

    FileSaveOptionsPSD noPaths(nullptr, 2, -1, CapLayers, 0, QStringLiteral("Tests/Panels"), 1, true);
    SaveOptionsPSD plain(&noPaths);
    EXPECT_FALSE(plain.chDocPath->isEnabled());
    EXPECT_FALSE(plain.chDocPath->isChecked());
}

TEST(SavePanels, PdfHasNoControlsAndNativeKeepsProfileAndExif)
{
    appStore();
    ScopedLook look;
    FileSaveOptionsPDF pdf(nullptr, 2, -1, 0, 0, QStringLiteral("Tests/Panels"), true);
    std::unique_ptr<QWidget> pdfPanel(createSavePanel(&pdf));
    ASSERT_TRUE(pdfPanel);
    EXPECT_TRUE(pdfPanel->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(execSavePanel(nullptr, pdfPanel.get())) << "nothing to show, nothing refused";

    FileSaveOptionsQorva native(nullptr, 2, -1, CapProfile | CapMetadata, 0, QStringLiteral("Tests/Panels"), true);
    native.SetUsedExif(false);
    native.lostFlags |= LostMetadata;
    SaveOptionsQorva panel(&native);
    panel.SetProfileName(QStringLiteral("Display P3"));
    panel.show();
    EXPECT_EQ(panel.chProfile->text(), QStringLiteral("Profile: 'Display P3'"));
    EXPECT_GT(amberPixels(shot(panel, "native"), panel.chExif->geometry()), 4);
    panel.chExif->click();
    EXPECT_TRUE(native.keeps(CapMetadata));
    EXPECT_FALSE(native.lostFlags & LostMetadata);
}

} // namespace
