#pragma once
// Printing and the crop tool, lent to the workspace by the program: the plug-in worker builds the
// workspace without printing, so the workspace reaches the print panel and the crop panel only
// through this hook, which the standalone program fills at start-up. Without it (or until the
// program has them) Print and Crop stay disabled.
#include "storage/image/DataPyramid.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <memory>

class QWidget;

namespace Qorva {

// What the crop panel hands back when it closes.
struct CropParams
{
    QPointF centre{0.5, 0.5}; // of the frame, as fractions of the source
    QSizeF size;              // of the frame, in source pixels
    double angle = 0.0;       // degrees
    QSize fixedSize;          // the output size when the user asked for one, else empty
    double resolution = 0.0;  // pixels per inch that goes with fixedSize
};

// The crop panel: shows the crop frame on the image window while the crop mode lasts.
class CropPanel
{
public:
    virtual ~CropPanel() = default;
    // The panel widget; it emits downTool(bool) (true to apply, false to cancel).
    virtual QWidget* widget() = 0;
    // The planes a crop transforms with the image, given once by the window.
    virtual void setTargets(DataStorage::DataPyramid* source, DataStorage::DataPyramid* result,
                            DataStorage::PixelPlane* committed, DataStorage::PixelPlane* working) = 0;
    virtual void setImage(const DataStorage::PixelPlane& image, double resolution) = 0;
    // What the views show while the crop mode lasts.
    virtual DataStorage::PixelPlane previewPlane() const = 0;
    virtual void beginCrop(QWidget* imageWindow, bool okEnabled) = 0;
    // False while the panel must stay open; apply is true when a changed crop is to be computed.
    virtual bool endCrop(bool& apply, CropParams& out) = 0;
    virtual bool applyCropTransform(const CropParams& params, DataStorage::ProgressData* progress) = 0;
    virtual double resolution() const = 0;
};

// The print panel over the result.
class PrintPanel
{
public:
    virtual ~PrintPanel() = default;
    // The panel widget (built on the first call); it emits CloseClicked().
    virtual QWidget* CreateWidget(bool withCancel, bool asPanel) = 0;
    virtual QObject* signalSource() = 0;
    virtual void ConnectView(DataStorage::DataPyramid* result, QWidget* imageWindow, QWidget* navigator) = 0;
    virtual void DisconnectView() = 0;
    virtual void UpdateUi() = 0;
};

class PrintCropServices
{
public:
    virtual ~PrintCropServices() = default;
    virtual std::unique_ptr<CropPanel> createCropPanel(QWidget* parent) = 0;
    virtual std::unique_ptr<PrintPanel> createPrintPanel(QObject* owner) = 0;
};

// The program's print and crop, or null (both stay disabled).
PrintCropServices* printCropServices();
void setPrintCropServices(PrintCropServices* services);

} // namespace Qorva
