// Colour values, their settings form, colour drag and drop between widgets, profile menus, and
// conversions between real profiles through the conversion entry.
#include "AppStore.h"
#include "CmmTestSupport.h"
#include "cmm/CMMProcessing.h"
#include "cmm/ColorExchange.h"
#include "cmm/DragAndDropColorExchange.h"
#include "cmm/cManagerCMM_Profile.h"
#include "storage/core/ElementTraits.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTemporaryDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qorva::CMM;
using namespace Qorva::DataStorage;

namespace {

const bool storeFirst = (TestSupport::appStore(), true);

cManagerCMM_Profile* registry() { return cManagerCMM_Profile::instance(); }

ColorExchange rgb(float r, float g, float b, float a = 1.0f)
{
    ColorExchange c;
    c.components[0] = r;
    c.components[1] = g;
    c.components[2] = b;
    c.components[3] = a;
    return c;
}

// A settings group of its own for each test.
Qorva::SettingsGroupRW group(const char* name) { return Qorva::SettingsGroupRW(&TestSupport::appStore(), name); }

} // namespace

TEST(ColorValue, Construction)
{
    const ColorExchange def;
    EXPECT_EQ(def.model, 2);
    EXPECT_EQ(def.toQColor(), QColor(0, 0, 0, 255)) << "opaque black";
    EXPECT_EQ(QMetaType::typeName(ColorExchange::metaTypeId()), QByteArray("Qorva::DataStorage::ColorExchange"));
    EXPECT_EQ(QVariant::fromValue(rgb(0.5f, 0, 0)).value<ColorExchange>().components[0], 0.5f);

    const ColorExchange lab(sCIELab { 50, 0, 0 });
    EXPECT_EQ(lab.model, 4);
    EXPECT_FLOAT_EQ(lab.components[0], 0.5f);
    EXPECT_FLOAT_EQ(lab.components[1], 0.50000763f);
    EXPECT_FLOAT_EQ(lab.components[2], 0.50000763f);

    const ColorExchange fromQt(QColor(255, 0, 0, 51));
    EXPECT_EQ(fromQt.model, 2);
    EXPECT_FLOAT_EQ(fromQt.components[3], 0.2f);

    const uint8_t cmyka[] = { 255, 0, 51, 0 };
    const ColorExchange cmyk(PixelFormat(0x1e0u, ElementU8), registry()->getProfile("*CMYK"), cmyka);
    EXPECT_EQ(cmyk.model, 3);
    EXPECT_FLOAT_EQ(cmyk.components[2], 0.2f);
    EXPECT_EQ(cmyk.components[4], 1.0f) << "missing alpha is opaque";
    const uint16_t red = 65535;
    const ColorExchange redOnly(PixelFormat(1u << ChannelRed, ElementU16), {}, &red);
    EXPECT_EQ(redOnly.model, 2) << "some of a model's channels still give the model";
    EXPECT_EQ(redOnly.components[0], 1.0f);
    const uint8_t mask[] = { 9, 102 };
    const ColorExchange single(PixelFormat(std::vector<int> { ChannelMask, ChannelSelection }, ElementU8),
        registry()->getProfile("*sRGB"), mask);
    EXPECT_EQ(single.model, 0);
    EXPECT_EQ(single.channel, ChannelMask);
    EXPECT_FALSE(single.profile);
    EXPECT_FLOAT_EQ(single.components[0], 9 / 255.0f);
}

TEST(ColorValue, PixelsWithoutConversion)
{
    const cProfile::ptr_t srgb = registry()->getProfile("*sRGB");
    ColorExchange c = rgb(1.0f, 0.5f, 0.0f, 0.2f);
    c.profile = srgb;
    const PixelFormat rgbaMaskCyan(std::vector<int> { ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha, ChannelMask },
        ElementU8);
    uint8_t px[5] = {};
    c.toPixel(rgbaMaskCyan, srgb, px);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 5), (std::vector<uint8_t> { 255, 128, 0, 51, 255 }));

    ColorExchange outOfRange = rgb(1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN());
    uint8_t clamped[3];
    outOfRange.toPixel(PixelFormat(0x1cu, ElementU8), {}, clamped);
    EXPECT_EQ(std::vector<uint8_t>(clamped, clamped + 3), (std::vector<uint8_t> { 255, 0, 0 }))
        << "components outside 0..1 are held to the element's range";

    const float v = 0.25f;
    const ColorExchange alpha(PixelFormat(1u << ChannelAlpha, ElementFloat), {}, &v);
    uint16_t sides[2] = {};
    alpha.toPixel(PixelFormat(std::vector<int> { ChannelAlpha, ChannelMask }, ElementU16), {}, sides);
    EXPECT_EQ(sides[0], 16384);
    EXPECT_EQ(sides[1], 16384);
    uint8_t grayAlpha[2] = {};
    alpha.toPixel(PixelFormat(std::vector<int> { ChannelGray, ChannelAlpha }, ElementU8), {}, grayAlpha);
    EXPECT_EQ(grayAlpha[0], 64);
    EXPECT_EQ(grayAlpha[1], 255);

    ColorExchange gray(ColorModelGray);
    gray.components[0] = 0.4f;
    gray.components[1] = 0.6f;
    const QColor q = gray.toQColor();
    EXPECT_EQ(q.redF(), q.blueF());
    EXPECT_NEAR(q.greenF(), 0.4, 1e-4);
    EXPECT_NEAR(q.alphaF(), 0.6, 1e-4);
    EXPECT_EQ(ColorExchange(ColorModelIndexed).toQColor(), QColor(0, 0, 0, 255));
}

TEST(ColorValue, ConversionsBetweenModels)
{
    const ColorExchange white = rgb(1, 1, 1);
    ColorExchange lab(ColorModelLab);
    white.convertTo(lab);
    EXPECT_NEAR(lab.components[0], 1.0f, 0.01f);
    EXPECT_NEAR(lab.components[1], 128 / 255.0f, 0.01f);
    EXPECT_NEAR(lab.components[2], 128 / 255.0f, 0.01f);
    EXPECT_EQ(lab.components[3], 1.0f);

    ColorExchange cmyk(ColorModelCMYK);
    rgb(1, 0, 0).convertTo(cmyk);
    EXPECT_LT(cmyk.components[0], 0.2f) << "red has little cyan";
    EXPECT_GT(cmyk.components[1], 0.8f);
    ColorExchange back;
    cmyk.convertTo(back);
    EXPECT_GT(back.components[0], 0.8f);
    EXPECT_LT(back.components[1], 0.25f);

    ColorExchange gray(ColorModelGray);
    rgb(0.5f, 0.5f, 0.5f).convertTo(gray);
    EXPECT_NEAR(gray.components[0], 0.5f, 0.03f);
}

TEST(ColorValue, Equality)
{
    EXPECT_TRUE(rgb(0.1f, 0.2f, 0.3f, 0.5f).equals(rgb(0.1f, 0.2f, 0.3f), true));
    EXPECT_FALSE(rgb(0.1f, 0.2f, 0.3f, 0.5f).equals(rgb(0.1f, 0.2f, 0.3f), false));
    EXPECT_FALSE(ColorExchange(ColorModelIndexed).equals(ColorExchange(ColorModelIndexed), true));
    EXPECT_FALSE(rgb(std::nanf(""), 0, 0).equals(rgb(std::nanf(""), 0, 0), true));
    ColorExchange working = rgb(0.1f, 0.2f, 0.3f);
    working.profile = registry()->getProfile(registry()->workingProfileName(2));
    EXPECT_TRUE(rgb(0.1f, 0.2f, 0.3f).equals(working, false));
    ColorExchange other = working;
    other.profile = createSRGBProfile();
    EXPECT_FALSE(working.equals(other, false));
    EXPECT_FALSE(rgb(0.1f, 0.2f, 0.3f).equals(other, false));
}

TEST(ColorValue, SettingsRoundTrip)
{
    auto& store = TestSupport::appStore();
    const Qorva::SettingsGroupRW parent = group("ColorValueTest");
    writeColorExchange(parent, "Plain", rgb(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(store.value("ColorValueTest/Plain/colorSpace").toInt(), 2);
    EXPECT_FALSE(store.contains("ColorValueTest/Plain/T")) << "alpha 1 is not written";
    const ColorExchange plain = readColorExchange(parent, "Plain", ColorExchange(ColorModelGray));
    EXPECT_TRUE(plain.equals(rgb(0.25f, 0.5f, 0.75f), false));
    EXPECT_FALSE(plain.profile);

    const ColorExchange cases[] = { rgb(0.1f, 0.2f, 0.3f, 0.4f), ColorExchange(sCIELab { 30, -20, 40 }),
        [] {
            ColorExchange c(ColorModelCMYK);
            c.components[0] = 0.5f;
            c.components[3] = 0.25f;
            c.profile = cManagerCMM_Profile::instance()->getProfile("*CMYK");
            return c;
        }(),
        [] {
            ColorExchange c(ColorModelGray);
            c.components[0] = 0.75f;
            c.components[1] = 0.5f;
            return c;
        }() };
    for (const ColorExchange& c : cases) {
        writeColorExchange(parent, "Value", c);
        const ColorExchange back = readColorExchange(parent, "Value", ColorExchange());
        EXPECT_EQ(back.model, c.model);
        EXPECT_TRUE(std::equal(c.components, c.components + 5, back.components)) << c.model;
    }

    ColorExchange inOtherProfile(ColorModelCMYK);
    inOtherProfile.components[3] = 1.0f;
    inOtherProfile.profile = createCMYKProfile();
    writeColorExchange(parent, "Other", inOtherProfile);
    EXPECT_EQ(store.value("ColorValueTest/Other/colorSpace").toInt(), 4) << "stored as Lab";
    EXPECT_TRUE(store.contains("ColorValueTest/Other/L"));
    EXPECT_FALSE(store.contains("ColorValueTest/Other/C")) << "earlier keys of the group are gone";

    const float v = 0.5f;
    writeColorExchange(parent, "Mask", ColorExchange(PixelFormat(1u << ChannelMask, ElementFloat), {}, &v));
    EXPECT_EQ(store.value("ColorValueTest/Mask/Extra").toInt(), ChannelMask);
    const ColorExchange mask = readColorExchange(parent, "Mask", ColorExchange());
    EXPECT_EQ(mask.model, 0);
    EXPECT_EQ(mask.channel, ChannelMask);
    EXPECT_EQ(mask.components[0], 0.5f);

    const ColorExchange def = rgb(0.9f, 0.8f, 0.7f);
    store.setValue("ColorValueTest/Mask/Extra", 17);
    EXPECT_TRUE(readColorExchange(parent, "Mask", def).equals(def, false)) << "vector mask is not a value channel";
    store.setValue("ColorValueTest/Mask/colorSpace", 5);
    EXPECT_TRUE(readColorExchange(parent, "Mask", def).equals(def, false));
    EXPECT_TRUE(readColorExchange(parent, "Missing", def).equals(def, false));
    store.remove("ColorValueTest");
}

namespace {

// A swatch that accepts colour drops and keeps the colour it got.
class Swatch : public QWidget {
public:
    Swatch() { setAcceptDrops(true); }
    ColorExchange color;
    bool received = false;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasFormat(QLatin1String(DragAndDropColorExchange::MimeType)))
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        if (const ColorExchange* c = DragAndDropColorExchange::colorOf(e->mimeData())) {
            color = *c;
            received = true;
            e->acceptProposedAction();
        }
    }
};

} // namespace

TEST(ColorDragAndDrop, MimeDataIsTheColour)
{
    const DragAndDropColorExchange drag(rgb(1, 0, 0));
    EXPECT_EQ(drag.formats(), QStringList { "application/qorva-color-drag&drop" });
    EXPECT_TRUE(drag.hasFormat("application/qorva-color-drag&drop"));
    EXPECT_FALSE(drag.hasFormat("application/qorva-Color-drag&drop"));
    EXPECT_TRUE(drag.data("application/qorva-color-drag&drop").isEmpty());
    EXPECT_EQ(static_cast<const ColorExchange*>(const_cast<DragAndDropColorExchange&>(drag).qt_metacast("ColorExchange")),
        static_cast<const ColorExchange*>(&drag));
}

TEST(ColorDragAndDrop, ColourTravelsBetweenTwoWidgets)
{
    Swatch source, target;
    source.color = rgb(0.1f, 0.2f, 0.3f);
    source.color.model = ColorModelCMYK;
    source.color.profile = registry()->getProfile("*CMYK");
    source.show();
    target.show();

    auto* carried = new DragAndDropColorExchange(source.color); // owned by the drag, as QDrag would
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, carried, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, carried, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    delete carried;
    ASSERT_TRUE(target.received);
    EXPECT_EQ(target.color.model, ColorModelCMYK);
    EXPECT_TRUE(target.color.profile == source.color.profile) << "the same profile object";
    EXPECT_TRUE(std::equal(source.color.components, source.color.components + 5, target.color.components));

    Swatch other;
    QMimeData foreign;
    foreign.setData("application/qorva-color-drag&drop", "x");
    QDragEnterEvent enterForeign(QPoint(1, 1), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&other, &enterForeign);
    EXPECT_TRUE(enterForeign.isAccepted());
    QDropEvent dropForeign(QPointF(1, 1), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&other, &dropForeign);
    EXPECT_FALSE(other.received) << "a plain mime object carries no colour";
}

TEST(ProfileMenus, ListsPicksAndRegistersOnChoice)
{
    QComboBox combo;
    registry()->fillProfileMenu(&combo, ColorSpace_RGB, false, false);
    ASSERT_GE(combo.count(), 1);
    EXPECT_EQ(combo.itemData(0).toString(), "*sRGB");
    EXPECT_EQ(combo.itemText(0), registry()->getProfile("*sRGB")->description());

    registry()->fillProfileMenu(&combo, ColorSpace_RGB, true, true);
    EXPECT_EQ(combo.itemText(0), "Working RGB - " + registry()->getProfile("*sRGB")->description());
    EXPECT_TRUE(combo.itemData(1).toString().isEmpty()) << "a separator after the working entry";
    EXPECT_GE(combo.findText("Display1 - " + registry()->getProfile("*SCREEN0")->description()), 0);
    combo.setCurrentIndex(combo.findData("*sRGB"));
    EXPECT_TRUE(registry()->selectedProfile(&combo) == registry()->getProfile("*sRGB"));

    registry()->fillProfileMenu(&combo, ColorSpace_Indexed, true, false);
    EXPECT_EQ(combo.count(), 1) << "no profile has the indexed model";

    registry()->fillProfileMenu(&combo, 0, false, false);
    ASSERT_GE(combo.count(), 4);
    EXPECT_EQ(combo.itemData(0).toString(), "*Lab") << "Lab first, then RGB, CMYK, gray";
    EXPECT_EQ(combo.itemData(combo.count() - 1).toString(), "*Gray_2.2");

    // A profile file of the system colour folder, registered only once it is picked.
    QTemporaryDir dir;
    cProfile::ptr_t file = createSRGBProfile();
    const QString description = QStringLiteral("Picked %1").arg(QCoreApplication::applicationPid());
    file->setTag(iccSig("desc"), description);
    QFile out(dir.filePath("picked.icc"));
    ASSERT_TRUE(file->save(&out));
    out.close();
    combo.clear();
    combo.addItem(description, "~" + description);
    combo.setItemData(0, dir.filePath("picked.icc"), Qt::UserRole + 1);
    combo.setCurrentIndex(0);
    const cProfile::ptr_t picked = registry()->selectedProfile(&combo);
    ASSERT_TRUE(picked);
    EXPECT_TRUE(registry()->hasProfile("~" + description));
    EXPECT_TRUE(registry()->selectedProfile(&combo) == picked) << "found by name the second time";
    EXPECT_EQ(cManagerCMM_Profile::profileDescription(picked, '+'), "+" + description);
}

TEST(ConversionEntry, PixelRunsBetweenRealProfiles)
{
    struct Case {
        unsigned srcMask;
        int srcType;
        std::vector<float> src;
        const char* srcProfile;
        unsigned dstMask;
        std::vector<float> want;
        const char* dstProfile;
        float tolerance;
    };
    const Case cases[] = {
        { 0x201c, ElementFloat, { 1, 1, 1, 0.5f }, "*sRGB", 0x2e00, { 1.0f, 128 / 255.0f, 128 / 255.0f, 0.5f }, "*LabD65", 0.01f },
        { 0x2, ElementFloat, { 1 }, "*Gray_2.2", 0x1c, { 1, 1, 1 }, "*sRGB", 0.01f },
        { 0x1c, ElementFloat, { 0, 0, 0 }, "*sRGB", 0x2, { 0 }, "*Gray_2.2", 0.01f },
        { 0x1e0, ElementFloat, { 0, 0, 0, 0 }, "*CMYK", 0x1c, { 1, 1, 1 }, "*sRGB", 0.03f },
        { 0xe00, ElementFloat, { 0.5f, 128 / 255.0f, 128 / 255.0f }, "*LabD65", 0x2, { 0.47f }, "*Gray_2.2", 0.05f },
    };
    for (const Case& c : cases) {
        const PixelFormat src(c.srcMask, c.srcType), dst(c.dstMask, int(ElementFloat));
        const auto p = getCMMProcessing(src, registry()->getProfile(c.srcProfile), dst, registry()->getProfile(c.dstProfile), {});
        ASSERT_TRUE(p) << c.srcProfile << " -> " << c.dstProfile;
        std::vector<float> out(c.want.size() * 2, -1.0f);
        std::vector<float> in = c.src;
        in.insert(in.end(), c.src.begin(), c.src.end());
        p->process(in.data(), out.data(), 2);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.want[i % c.want.size()], c.tolerance) << c.srcProfile << " -> " << c.dstProfile << " [" << i << "]";
    }
}
