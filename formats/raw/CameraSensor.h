#pragma once
// The record of one camera raw development: what LibRaw knows of the sensor, the shot and the
// camera's colour, and what the development computes on the way (histograms, black levels,
// neutrals, multipliers, matrices, tables). Every reader, stage and demosaic reads it.
#include "formats/raw/MatrixDynamic.h"
#include "formats/raw/RawColorSpace.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class LibRaw;

namespace Qorva::DataStorage {
// The Qt meta-type id under which a PixelPlane travels in a QVariant ("Qorva::DataStorage::PixelPlane",
// registered on the first call; later calls, from any thread, give the same id).
int pixelPlaneMetaTypeId();
} // namespace Qorva::DataStorage

namespace Qorva::Document::FileFormat {

class CameraSensor {
public:
    CameraSensor();

    // Calibration: the XYZ-to-camera matrix for a white, a white from a camera neutral, and the
    // camera white, multipliers and camera-to-PCS matrix for the chosen white.
    Matrix InterpolateColorMatrix(DataStorage::Chromaticity white) const;
    DataStorage::Chromaticity WhiteFromNeutral(const Vector& neutral) const;
    void SetCameraWhite(DataStorage::Chromaticity white);
    void SetupCameraColor();

    uint16_t flip = 1;
    int bitsPerSample = 0;
    float whiteBalance[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    uint16_t colorTempAsShot = 0;
    int16_t tintAsShot = 0;
    uint16_t colorTempAuto = 0;
    int16_t tintAuto = 0;
    float exposureTime = 0;
    int iso = 0;
    float focalLength = 0;
    float apertureValue = 0;
    float fNumber = 0;
    uint32_t shutterCount = 0;
    int topMargin = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int bottomMargin = 0;
    QString model;
    QString make;
    uint32_t cameraId = 0;
    bool isGMCY = false;
    int colors = 0;
    bool isXTrans = false;
    bool isEXR = false;
    double temperature1 = 5000;
    double temperature2 = 5000;
    float defaultScaleH = 1.0f;
    float defaultScaleV = 1.0f;
    uint32_t whiteLevel = 0;
    QByteArray colorPattern;
    double defaultWhiteXY[2] = { 0.3324, 0.3474 };
    std::vector<std::vector<int>> histograms;
    std::vector<uint16_t> blackLevels;
    Vector asShotNeutral;
    Vector autoNeutral;
    Vector cameraWhite;
    std::vector<float> linearizationTable;
    std::vector<int> defaultCrop;
    Matrix cameraToPCS;
    Matrix colorMatrix1;
    Matrix colorMatrix2;
    const DataStorage::raw_1d_function* toneCurve;
    DataStorage::raw_1d_table toneTable;
    bool isFullColour = false;
    int fujiWidth = 0;
    int width = 0;
    int height = 0;
    float pixelAspect = 0;
    bool isRGBG = false;
    uint32_t dngVersion = 0;
    bool isRaf = false;
    bool isDirectRaf = false;
    bool isMonochrome = false;
};

// Copies the sensor facts from the processor and derives the flags; right after unpacking.
void FillCameraSensor(CameraSensor& sensor, const LibRaw& processor);
// Colour matrices, the first camera-to-PCS matrix and the default crop.
void FillCameraSensorWithExtendedData(CameraSensor& sensor, const LibRaw& processor);

// Calibration helpers of the readers.
int EstimateBlackLevel(const std::vector<int>& histogram, int64_t expectedCount);
// Empty when every level is 0 (there is no neutral to give).
Vector EstimateAutoNeutral(const std::vector<std::vector<int>>& histograms, const std::vector<uint16_t>& blackLevels);

// Colour number per pattern position, from an unshared copy of the pattern.
class ColorPatternView {
public:
    explicit ColorPatternView(const QByteArray& pattern);
    uint8_t at4x4(unsigned x, unsigned y) const { return byteAt((y % 4) * 4 + (x % 4)); }
    uint8_t at6x6(unsigned x, unsigned y) const { return byteAt((y % 6) * 6 + (x % 6)); }
    uint8_t at8x2(unsigned x, unsigned y) const { return byteAt((y % 8) * 2 + (x % 2)); }

private:
    uint8_t byteAt(unsigned i) const { return i < m_bytes.size() ? m_bytes[i] : 0; }
    std::vector<uint8_t> m_bytes;
};

struct ContainerNode;

// The development record under "TMP/FILTER_Raw" of the metadata root; withDevelopment adds the
// tone curve, colour matrices, illuminant temperatures and the automatic white.
void WriteRawMetadata(const CameraSensor& sensor, ContainerNode& root, bool withDevelopment);

// Realigns the colour pattern to the image area (6 x 6 for X-Trans, else 8 x 2).
void ShiftColorPattern(CameraSensor& sensor);

} // namespace Qorva::Document::FileFormat
