#include "formats/raw/CameraSensor.h"

#include "formats/ContainerNode.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;

namespace {
// A processor filled by hand: what LibRaw would report after unpacking.
std::unique_ptr<LibRaw> processor(const char* cdesc, int colors, unsigned filters)
{
    auto p = std::make_unique<LibRaw>(0);
    libraw_data_t& d = p->imgdata;
    std::strncpy(d.idata.cdesc, cdesc, sizeof(d.idata.cdesc) - 1);
    d.idata.colors = colors;
    d.idata.filters = filters;
    d.color.maximum = 4095;
    d.color.raw_bps = 12;
    std::strcpy(d.idata.make, "Maker");
    std::strcpy(d.idata.model, "Model X");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            d.color.cam_xyz[r][c] = r == c ? 1.0f : 0.1f;
    return p;
}

Matrix identity(int n)
{
    Matrix m;
    m.setIdentity({ n, n });
    return m;
}

void expectMatrix(const Matrix& got, const Matrix& want, double tol = 1e-12)
{
    ASSERT_EQ(got.size(), want.size());
    for (int r = 0; r < got.rows(); ++r)
        for (int c = 0; c < got.columns(); ++c)
            EXPECT_NEAR(got(r, c), want(r, c), tol) << r << ", " << c;
}
} // namespace

TEST(CameraSensorFill, FlagsByColourDescription)
{
    struct Case {
        const char* cdesc;
        int colors;
        unsigned filters;
        int wantColors;
        bool rgbg, gmcy, mono, xtrans, full;
    };
    const Case cases[] = {
        { "RGBG", 4, 0x94949494, 3, true, false, false, false, false },
        { "RGBG", 3, 0x94949494, 3, true, false, false, false, false },
        { "GMCY", 4, 0xb4b4b4b4, 4, false, true, false, false, false },
        { "GMCY", 3, 0xb4b4b4b4, 3, false, false, false, false, false }, // needs four colours
        { "GMC", 3, 0xb4b4b4b4, 3, false, false, false, false, false },
        { "RGB", 3, 9, 3, false, false, false, true, false },
        { "RGB", 3, 0, 3, false, false, false, false, true },
        { "G", 1, 0, 1, false, false, true, false, true },
    };
    for (const Case& c : cases) {
        auto p = processor(c.cdesc, c.colors, c.filters);
        CameraSensor s;
        FillCameraSensor(s, *p);
        SCOPED_TRACE(c.cdesc);
        EXPECT_EQ(s.colors, c.wantColors);
        EXPECT_EQ(s.isRGBG, c.rgbg);
        EXPECT_EQ(s.isGMCY, c.gmcy);
        EXPECT_EQ(s.isMonochrome, c.mono);
        EXPECT_EQ(s.isXTrans, c.xtrans);
        EXPECT_EQ(s.isFullColour, c.full);
        EXPECT_EQ(s.temperature1, 2850);
        EXPECT_EQ(s.temperature2, 7500);
        EXPECT_EQ(s.make, "Maker");
        EXPECT_EQ(s.model, "Model X");
    }
}

TEST(CameraSensorFill, ShotFactsAndRotatedSensor)
{
    auto p = processor("RGBG", 4, 0x94949494);
    libraw_data_t& d = p->imgdata;
    d.other.aperture = 0;
    d.other.focal_len = 50;
    d.other.iso_speed = 199.9f;
    d.rawdata.ioparams.fuji_width = 1000;
    d.lens.makernotes.CamID = 0x100000000ull + 383501;
    d.sizes.flip = 5;
    {
        CameraSensor s;
        FillCameraSensor(s, *p);
        EXPECT_EQ(s.fNumber, 0.0f); // no aperture: left unchanged
        EXPECT_EQ(s.iso, 199);
        EXPECT_EQ(s.cameraId, 383501u);
        EXPECT_TRUE(s.isRaf);
        EXPECT_TRUE(s.isDirectRaf);
        EXPECT_EQ(s.flip, 5);
    }
    d.idata.dng_version = 0x01040000;
    d.other.aperture = 2;
    std::strcpy(d.idata.normalized_model, "F600exr");
    CameraSensor s;
    FillCameraSensor(s, *p);
    EXPECT_FALSE(s.isRaf); // in a DNG the direct reader is not chosen
    EXPECT_TRUE(s.isDirectRaf);
    EXPECT_TRUE(s.isEXR);
    EXPECT_EQ(s.fNumber, 25.0f);
}

TEST(CameraSensorFill, BlackAndWhiteLevels)
{
    struct Case {
        const char* why;
        const char* cdesc;
        int colors;
        unsigned cblack6, cblack7;
        unsigned maximum, bps;
        std::vector<uint16_t> wantBlack;
        uint32_t wantWhite;
    };
    const Case cases[] = {
        { "per-colour blacks", "RGBG", 4, 0, 0x10100, 4095, 12, { 256, 0, 0, 0 }, 4095 },
        { "no blacks: the reader estimates", "RGBG", 4, 0, 0, 4095, 12, {}, 4095 },
        { "four-colour sensors never take them", "GMCY", 4, 5, 5, 4095, 12, {}, 4095 },
        { "more than four colours: estimated", "RGBGX", 5, 5, 5, 4095, 12, {}, 4095 },
        { "no white level: the 14-bit scale", "RGB", 3, 0, 0, 0, 14, {}, 16383 },
        { "no white level, no depth", "RGB", 3, 0, 0, 0, 0, {}, 65535 },
    };
    for (const Case& c : cases) {
        auto p = processor(c.cdesc, c.colors, 0x94949494);
        p->imgdata.color.cblack[6] = c.cblack6;
        p->imgdata.color.cblack[7] = c.cblack7;
        p->imgdata.color.maximum = c.maximum;
        p->imgdata.color.raw_bps = c.bps;
        CameraSensor s;
        FillCameraSensor(s, *p);
        EXPECT_EQ(s.blackLevels, c.wantBlack) << c.why;
        EXPECT_EQ(s.whiteLevel, c.wantWhite) << c.why;
    }
}

TEST(CameraSensorFill, ColourMatrices)
{
    {
        auto p = processor("G", 1, 0);
        CameraSensor s;
        FillCameraSensor(s, *p);
        FillCameraSensorWithExtendedData(s, *p);
        expectMatrix(s.colorMatrix1, identity(3));
        expectMatrix(s.colorMatrix2, identity(3));
        EXPECT_TRUE(s.defaultCrop.empty());
        EXPECT_EQ(s.cameraToPCS.rows(), 0);
    }
    {
        auto p = processor("GMCY", 4, 0xb4b4b4b4);
        p->imgdata.color.dng_levels.default_crop[2] = 640;
        CameraSensor s;
        FillCameraSensor(s, *p);
        FillCameraSensorWithExtendedData(s, *p);
        EXPECT_EQ(s.colorMatrix1.size(), (MatrixSize{ 3, 4 }));
        EXPECT_EQ(s.cameraToPCS.size(), (MatrixSize{ 3, 4 }));
        EXPECT_FLOAT_EQ(s.cameraToPCS(3, 0), 0.1f);
        EXPECT_EQ(s.defaultCrop, (std::vector<int>{ 0, 0, 640, 0 }));
    }
    {
        // An all-zero camera matrix: identity colour matrices and a zero camera-to-PCS matrix.
        auto p = processor("RGBG", 4, 0x94949494);
        std::memset(p->imgdata.color.cam_xyz, 0, sizeof(p->imgdata.color.cam_xyz));
        CameraSensor s;
        FillCameraSensor(s, *p);
        FillCameraSensorWithExtendedData(s, *p);
        expectMatrix(s.colorMatrix1, identity(3));
        expectMatrix(s.colorMatrix2, identity(3));
        expectMatrix(s.cameraToPCS, Matrix({ 3, 3 }));
    }
    {
        // A DNG of a camera LibRaw does not know: its own two colour matrices.
        auto p = processor("RGBG", 4, 0x94949494);
        libraw_data_t& d = p->imgdata;
        std::memset(d.color.cam_xyz, 0, sizeof(d.color.cam_xyz));
        d.idata.dng_version = 0x01040000;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                d.color.dng_color[0].colormatrix[r][c] = r == c ? 2.0f : 0.0f;
                d.color.dng_color[1].colormatrix[r][c] = r == c ? 3.0f : 0.0f;
            }
        CameraSensor s;
        FillCameraSensor(s, *p);
        FillCameraSensorWithExtendedData(s, *p);
        expectMatrix(s.colorMatrix1, 2.0 * identity(3));
        expectMatrix(s.colorMatrix2, 3.0 * identity(3));
        expectMatrix(s.cameraToPCS, 2.0 * identity(3));
    }
}

namespace {
CameraSensor rgbSensor(const Matrix& m1, const Matrix& m2)
{
    CameraSensor s;
    s.colors = 3;
    s.temperature1 = 2850;
    s.temperature2 = 7500;
    s.colorMatrix1 = m1;
    s.colorMatrix2 = m2;
    return s;
}

// The white of a chromaticity for a temperature, found on the walk of the isotemperature lines.
Chromaticity whiteAt(double kelvin)
{
    double lo = 0.25, hi = 0.65;
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        // Along the Planckian locus roughly: y from x.
        const double y = -3.0 * mid * mid + 2.87 * mid - 0.275;
        (TemperatureFromXY({ mid, y }).first > kelvin ? lo : hi) = mid;
    }
    const double x = (lo + hi) / 2;
    return { x, -3.0 * x * x + 2.87 * x - 0.275 };
}
} // namespace

TEST(CameraCalibration, InterpolationByInverseTemperature)
{
    const Matrix m1 = identity(3);
    const Matrix m2 = 2.0 * identity(3);
    const CameraSensor s = rgbSensor(m1, m2);
    const Chromaticity w5000 = whiteAt(5000);
    ASSERT_NEAR(TemperatureFromXY(w5000).first, 5000, 0.5);
    const double g = (1 / 5000.0 - 1 / 7500.0) / (1 / 2850.0 - 1 / 7500.0);
    EXPECT_NEAR(g, 0.3065, 1e-4);
    EXPECT_NEAR(s.InterpolateColorMatrix(w5000)(0, 0), g * 1 + (1 - g) * 2, 1e-4);
    expectMatrix(s.InterpolateColorMatrix(whiteAt(2000)), m1, 0.0);
    expectMatrix(s.InterpolateColorMatrix(whiteAt(9000)), m2, 0.0);

    CameraSensor empty;
    EXPECT_EQ(empty.InterpolateColorMatrix(w5000).rows(), 0);
    CameraSensor mismatched = rgbSensor(m1, Matrix({ 3, 4 }));
    try {
        mismatched.InterpolateColorMatrix(w5000);
        ADD_FAILURE() << "sizes differ";
    } catch (const MatrixError& e) {
        EXPECT_STREQ(e.what(), "Matrix operator+ error");
    }
}

TEST(CameraCalibration, WhiteFromNeutral)
{
    const Matrix cam = { { 1.2, -0.2, -0.05 }, { -0.4, 1.3, 0.1 }, { -0.05, 0.15, 0.6 } };
    const CameraSensor s = rgbSensor(cam, cam);
    EXPECT_EQ(s.WhiteFromNeutral({ 0.5 }), D50WhiteXY);
    // The neutral of a known white leads back to it.
    const Chromaticity d65 = { 0.3127, 0.3290 };
    const Vector neutral = cam * XYToXYZ(d65);
    const Chromaticity back = s.WhiteFromNeutral(neutral);
    EXPECT_NEAR(back.first, d65.first, 1e-7);
    EXPECT_NEAR(back.second, d65.second, 1e-7);
}

TEST(CameraCalibration, CameraWhiteToMultipliers)
{
    struct Case {
        double r, g, b;
        float wr, wg, wb;
    };
    // Camera whites (as XYZ of the white through an identity-like matrix) and their multipliers.
    const Case cases[] = {
        { 0.5, 1.0, 0.25, 2.0f, 1.0f, 4.0f },
        { 0.0001, 1.0, 1.0, 1000.0f, 1.0f, 1.0f },
        { -0.3, 1.0, 0.5, 1000.0f, 1.0f, 2.0f },
        { 1.0, 2.0, 0.5, 2.0f, 1.0f, 4.0f }, // normalised to the largest element
    };
    for (const Case& c : cases) {
        // A matrix that turns XYZ of the white into the wanted camera white.
        const Chromaticity white = { 0.3324, 0.3474 };
        const Vector xyz = XYToXYZ(white);
        const Matrix m = Diagonal({ c.r / xyz[0], c.g / xyz[1], c.b / xyz[2] });
        CameraSensor s = rgbSensor(m, m);
        s.SetCameraWhite(white);
        EXPECT_NEAR(s.whiteBalance[0], c.wr, c.wr * 1e-5) << c.r;
        EXPECT_NEAR(s.whiteBalance[1], c.wg, 1e-5) << c.r;
        EXPECT_NEAR(s.whiteBalance[2], c.wb, c.wb * 1e-5) << c.r;
        EXPECT_EQ(s.cameraToPCS.size(), (MatrixSize{ 3, 3 }));
    }
}

TEST(CameraCalibration, SetupWithoutNeutral)
{
    const Matrix cam = { { 1.2, -0.2, -0.05 }, { -0.4, 1.3, 0.1 }, { -0.05, 0.15, 0.6 } };
    CameraSensor s = rgbSensor(cam, cam);
    s.SetupCameraColor();
    EXPECT_EQ(s.colorTempAsShot, 5502);
    EXPECT_EQ(s.tintAsShot, 10);
    EXPECT_EQ(s.colorTempAuto, 0);
    // The camera-to-PCS matrix takes the camera white to the D50 white, scaled so the brightest
    // camera channel of D50 reaches 1.
    const Vector pcs = s.cameraToPCS * s.cameraWhite;
    EXPECT_NEAR(pcs[0] / pcs[1], D50WhiteXYZ[0], 1e-9);
    EXPECT_NEAR(pcs[2] / pcs[1], D50WhiteXYZ[2], 1e-9);

    // A four-colour camera gets a 3 x 4 camera-to-PCS matrix and four multipliers.
    const Matrix cam4 = { { 0.9, 0.1, 0 }, { 0.3, 0.5, 0.4 }, { 0.1, 0.6, 0.5 }, { 0.6, 0.5, 0.1 } };
    CameraSensor g = rgbSensor(cam4, cam4);
    g.colors = 4;
    g.asShotNeutral = cam4 * XYToXYZ({ 0.3127, 0.3290 });
    g.SetupCameraColor();
    EXPECT_EQ(g.cameraToPCS.size(), (MatrixSize{ 4, 3 }));
    EXPECT_NEAR(g.colorTempAsShot, 6504, 2);
}

TEST(CameraCalibration, HistogramEstimates)
{
    // Black: the first bin where the running count reaches 1/256 of the expected pixels.
    std::vector<int> h(65536, 0);
    h[100] = 1;
    h[256] = 10;
    h[300] = 2549;
    EXPECT_EQ(EstimateBlackLevel(h, 2560), 256);
    EXPECT_EQ(EstimateBlackLevel(std::vector<int>(10, 0), 2560), 0);

    struct Case {
        const char* why;
        std::vector<std::vector<int>> histograms;
        std::vector<uint16_t> blacks;
        Vector want;
    };
    std::vector<int> a(4096, 0), b(4096, 0), top(4096, 0);
    a[1000] = 1000;
    a[3000] = 10; // 1/100 of the counts: the white level
    b[2000] = 1000;
    top[4095] = 4;
    top[10] = 1000; // 4/1004 >= 1/256 at the top bin
    const Case cases[] = {
        { "levels over the largest", { a, b }, { 0, 0 }, { 1.0, 2000.0 / 3000.0 } },
        { "blacks subtracted", { a, b }, { 1000, 0 }, { 1.0, 1.0 } },
        { "two bins give level 0", { a, { 5, 5 } }, { 0, 0 }, { 1.0, 0.0 } },
        { "top bin", { top }, { 0 }, { 1.0 } },
        { "every level 0: no neutral", { { 5, 5 }, {} }, { 0, 0 }, {} },
        { "black above white: level 0", { a, b }, { 0, 3000 }, { 1.0, 0.0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateAutoNeutral(c.histograms, c.blacks), c.want) << c.why;
}

TEST(CameraCalibration, PatternViewAndShift)
{
    CameraSensor s;
    // 8 x 2 Bayer pattern RG / GB repeated.
    s.colorPattern = QByteArray::fromHex("00010102000101020001010200010102");
    s.topMargin = 1;
    ShiftColorPattern(s);
    ColorPatternView v(s.colorPattern);
    EXPECT_EQ(v.at8x2(0, 0), 1);
    EXPECT_EQ(v.at8x2(1, 0), 2);
    EXPECT_EQ(v.at8x2(0, 1), 0);
    EXPECT_EQ(v.at8x2(2, 9), 0); // (x mod 2, y mod 8)

    // The view keeps its own copy.
    QByteArray bytes = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    ColorPatternView own(bytes);
    bytes[0] = 9;
    EXPECT_EQ(own.at4x4(0, 0), 0);
    EXPECT_EQ(own.at4x4(7, 6), 11);

    CameraSensor x;
    x.isXTrans = true;
    x.colorPattern = QByteArray(36, '\0');
    x.colorPattern[7] = 2; // row 1, column 1
    x.topMargin = 1;
    x.leftMargin = 7;
    ShiftColorPattern(x);
    EXPECT_EQ(ColorPatternView(x.colorPattern).at6x6(0, 0), 2);
}

TEST(CameraCalibration, MetadataRecord)
{
    struct Case {
        const char* why;
        bool gmcy, development;
        uint32_t shutterCount;
    };
    const Case cases[] = {
        { "three colours, no development", false, false, 0 },
        { "four colours with development", true, true, 1234 },
    };
    for (const Case& c : cases) {
        CameraSensor s;
        s.isGMCY = c.gmcy;
        s.shutterCount = c.shutterCount;
        s.colorTempAsShot = 50000; // widened as unsigned
        s.tintAsShot = -12;
        s.whiteBalance[3] = 3.5f;
        s.make = "Maker";
        s.colorMatrix1 = identity(3);
        s.cameraToPCS = Matrix({ 4, 3 });
        s.defaultCrop = { 8, 6, 600, 400 };
        s.toneTable.Fill(*s.toneCurve);

        auto root = Document::FileFormat::ContainerNode::Create();
        auto tmp = Document::FileFormat::ContainerNode::Create("TMP");
        tmp->SetData(Document::FileFormat::DataNode::Create("Other", 1));
        root->SetContainer(tmp);
        WriteRawMetadata(s, *root, c.development);
        WriteRawMetadata(s, *root, c.development); // leaves are replaced, not repeated

        const auto node = root->GetContainerByPath("TMP/FILTER_Raw");
        SCOPED_TRACE(c.why);
        EXPECT_EQ(root->containers.size(), 1u);
        EXPECT_TRUE(tmp->GetData("Other")->name == "Other"); // the existing container was kept
        EXPECT_EQ(node->GetData("Type")->GetValue(0).toString(), "Qorva::Document::Filters::PostProcessing");
        EXPECT_EQ(node->GetData("MosaicType")->GetValue(0).toInt(), 0);
        EXPECT_EQ(node->GetData("ColorTempAsShot")->GetValue(0).toInt(), 50000);
        EXPECT_EQ(node->GetData("TintAsShot")->GetValue(0).toInt(), -12);
        EXPECT_EQ(node->GetData("WhiteBalance3")->values.size(), c.gmcy ? 1u : 0u);
        EXPECT_EQ(node->GetData("ShutterCount")->values.size(), c.shutterCount ? 1u : 0u);
        EXPECT_EQ(node->GetData("ToneCurve")->values.size(), c.development ? 4096u : 0u);
        EXPECT_EQ(node->GetData("ColorMatrix1")->values.size(), c.development ? 9u : 0u);
        EXPECT_EQ(node->GetData("ColorMatrix2")->values.size(), 0u); // empty matrix
        const auto origin = node->GetData("DefaultCropOrigin");
        ASSERT_EQ(origin->values.size(), 2u);
        EXPECT_EQ(origin->GetValue(1).toUInt(), 6u);
        const auto size = node->GetData("CameraToPCS_Size");
        ASSERT_EQ(size->values.size(), 2u);
        EXPECT_EQ(size->GetValue(0).toInt(), 3);
        EXPECT_EQ(size->GetValue(1).toInt(), 4);
        EXPECT_EQ(node->GetData("CameraToPCS")->values.size(), 12u);
        size_t named = 0;
        for (const auto& leaf : node->data)
            named += leaf->name == "Make";
        EXPECT_EQ(named, 1u);
    }
}

TEST(CameraSensorFill, PixelPlaneTravelsInAVariant)
{
    const int id = pixelPlaneMetaTypeId();
    EXPECT_EQ(pixelPlaneMetaTypeId(), id);
    EXPECT_EQ(QMetaType::type("Qorva::DataStorage::PixelPlane"), id);
    const PixelPlane plane(1u << 2, ElementFloat, QSize(5, 3), CMM::ProfilePtr());
    const QVariant v(id, &plane);
    const PixelPlane* held = static_cast<const PixelPlane*>(v.constData());
    EXPECT_EQ(held->size(), QSize(5, 3));
    EXPECT_TRUE(held->hasChannel(2));
}
