#include "formats/raw/CameraSensor.h"

#include "storage/image/PixelPlane.h"

#include <libraw/libraw.h>

#include <QMetaType>

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

int Qorva::DataStorage::pixelPlaneMetaTypeId()
{
    // Copy-constructs from a given plane, or makes an empty one; destroys in place.
    static const int id = qRegisterMetaType<PixelPlane>("Qorva::DataStorage::PixelPlane");
    return id;
}

namespace Qorva::Document::FileFormat {

CameraSensor::CameraSensor() : toneCurve(&DataStorage::raw_tone_curve_acr3_default::Get()), toneTable(4096) {}

namespace {
// Text up to the first zero byte of a fixed-size field.
QString fixedText(const char* field, size_t size)
{
    const size_t n = size_t(std::find(field, field + size, '\0') - field);
    return QString::fromLatin1(field, int(n));
}

template <size_t N>
bool fieldIs(const char (&field)[N], const char* text)
{
    const size_t n = std::strlen(text);
    return n < N && std::memcmp(field, text, n) == 0 && field[n] == '\0';
}

bool containsExr(const QString& text)
{
    return text.contains(QLatin1String("EXR"), Qt::CaseInsensitive);
}

template <size_t R, size_t C>
bool allZero(const float (&m)[R][C])
{
    for (size_t r = 0; r < R; ++r)
        for (size_t c = 0; c < C; ++c)
            if (m[r][c] != 0.0f)
                return false;
    return true;
}

// The first `rows` rows of a 4 x 3 table as a matrix of 3 columns.
Matrix matrixRows(const float (&m)[4][3], int rows)
{
    Matrix out({ 3, rows });
    for (int r = 0; r < std::min(rows, 4); ++r)
        for (int c = 0; c < 3; ++c)
            out(r, c) = double(m[r][c]);
    return out;
}

Matrix identity3()
{
    Matrix m;
    m.setIdentity({ 3, 3 });
    return m;
}
} // namespace

void FillCameraSensor(CameraSensor& s, const LibRaw& processor)
{
    const libraw_data_t& d = processor.imgdata;
    s.temperature1 = 2850;
    s.temperature2 = 7500;
    s.flip = uint16_t(d.sizes.flip);
    s.bitsPerSample = int(d.color.raw_bps);
    s.shutterCount = d.idata.raw_count;
    s.iso = int(d.other.iso_speed);
    s.focalLength = d.other.focal_len;
    s.apertureValue = d.other.aperture;
    s.exposureTime = d.other.shutter;
    s.topMargin = d.sizes.top_margin;
    s.leftMargin = d.sizes.left_margin;
    s.model = fixedText(d.idata.model, sizeof(d.idata.model));
    s.make = fixedText(d.idata.make, sizeof(d.idata.make));
    s.cameraId = uint32_t(d.lens.makernotes.CamID & 0xFFFFFFFFu);
    s.colors = d.idata.colors;
    s.whiteLevel = d.color.maximum;
    // A missing white level would divide by zero in linearisation: the sample depth's full
    // scale stands in for it.
    if (s.whiteLevel == 0)
        s.whiteLevel = (s.bitsPerSample > 0 && s.bitsPerSample < 32) ? (1u << s.bitsPerSample) - 1u : 65535u;
    for (int k = 0; k < 4; ++k)
        s.whiteBalance[k] = d.color.cam_mul[k];
    s.fujiWidth = d.rawdata.ioparams.fuji_width;
    s.dngVersion = d.idata.dng_version;
    s.pixelAspect = float(d.sizes.pixel_aspect);

    if (s.apertureValue > 0)
        s.fNumber = s.focalLength / s.apertureValue;

    s.isXTrans = d.idata.filters == 9;
    s.isFullColour = d.idata.filters == 0;
    s.isGMCY = fieldIs(d.idata.cdesc, "GMCY") && d.idata.colors == 4;
    s.isRGBG = fieldIs(d.idata.cdesc, "RGBG");
    s.isRaf = s.fujiWidth != 0 && s.dngVersion == 0;
    s.isDirectRaf = s.cameraId == 392001 || s.cameraId == 383501 || s.cameraId == 392201 || s.cameraId == 389701;
    s.isEXR = containsExr(s.model) || containsExr(fixedText(d.idata.normalized_model, sizeof(d.idata.normalized_model)));

    // Black levels from the file, one per colour: only for one to four colours, whose values all
    // lie inside the table; otherwise the reader estimates them.
    const int colors = d.idata.colors;
    if (!s.isGMCY && colors >= 1 && colors <= 4 && 6 + colors < LIBRAW_CBLACK_SIZE) {
        bool any = false;
        for (int i = 6; i <= 9; ++i)
            any = any || d.color.cblack[i] != 0;
        if (any)
            for (int i = 7; i <= 6 + colors; ++i)
                s.blackLevels.push_back(uint16_t(d.color.cblack[i] & 0xFFFFu));
    }

    s.isMonochrome = s.colors == 1;
    if (s.isRGBG && s.colors == 4)
        s.colors = 3;
}

void FillCameraSensorWithExtendedData(CameraSensor& s, const LibRaw& processor)
{
    const libraw_data_t& d = processor.imgdata;
    if (s.isMonochrome) {
        s.colorMatrix1 = identity3();
        s.colorMatrix2 = s.colorMatrix1;
        return;
    }
    const int n = s.isGMCY ? 4 : 3;
    for (unsigned v : d.color.dng_levels.default_crop)
        s.defaultCrop.push_back(int(v));

    // LibRaw leaves the camera matrix zero for a DNG of a camera it does not know; the DNG's own
    // colour matrices, which it has read from the file, describe that camera.
    const bool fromDng = s.dngVersion != 0 && allZero(d.color.cam_xyz) && !allZero(d.color.dng_color[0].colormatrix);
    const float(&first)[4][3] = fromDng ? d.color.dng_color[0].colormatrix : d.color.cam_xyz;
    const float(&second)[4][3] = fromDng && !allZero(d.color.dng_color[1].colormatrix) ? d.color.dng_color[1].colormatrix
                                                                                         : first;
    const int rows = std::clamp(s.colors, 0, 4);
    s.colorMatrix1 = Matrix({ 3, rows });
    s.colorMatrix2 = Matrix({ 3, rows });
    const Matrix m1 = matrixRows(first, std::min(n, rows));
    const Matrix m2 = matrixRows(second, std::min(n, rows));
    std::copy(m1.data(), m1.data() + size_t(m1.rows()) * 3, s.colorMatrix1.data());
    std::copy(m2.data(), m2.data() + size_t(m2.rows()) * 3, s.colorMatrix2.data());

    bool empty = true;
    for (int i = 0; i < s.colorMatrix1.rows() * 3; ++i)
        empty = empty && s.colorMatrix1.data()[i] == 0.0;
    if (empty) {
        qCritical("FillCameraSensorWithExtendedData: empty ColorMatrix, use default");
        s.colorMatrix1 = identity3();
        s.colorMatrix2 = s.colorMatrix1;
    }
    s.cameraToPCS = matrixRows(first, n);
}

} // namespace Qorva::Document::FileFormat
