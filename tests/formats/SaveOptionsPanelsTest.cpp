// The save-options panels, driven offscreen by clicks: data-kind boxes and their warning icon,
// the format controls and their records; a gallery of every panel goes into the build folder.
#include "FormatTestUtil.h"

#include "formats/SaveOptionsPanels.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/tga/FileFormatTGA.h"
#include "formats/webp/FileFormatWebp.h"
#include "gui/Param.h"
#include "gui/StyleFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLayout>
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

} // namespace
