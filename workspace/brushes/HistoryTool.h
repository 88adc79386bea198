#pragma once
// The History Brush: paints earlier pixels back where the user paints, the image before any
// denoising ("Restore Original", the default) or the result of the last full run, mixed in by the
// stroke mask and the strength. A source with a partly transparent alpha channel is mixed in
// premultiplied form and its alpha is mixed too.
#include "workspace/brushes/MaskBrushTool.h"

class QCheckBox;

namespace Qorva {

namespace DataStorage {
class DataPyramid;
}

class HistoryTool : public MaskBrushTool
{
    Q_OBJECT

public:
    explicit HistoryTool(int viewportIndex = 0, QObject* parent = nullptr);
    ~HistoryTool() override;

    // Set by the window: the image before denoising (its full-size level is read) and the plane
    // holding the last full-image result.
    DataStorage::DataPyramid* imageSource = nullptr;
    DataStorage::PixelPlane* resultSource = nullptr;

    bool restoresOriginal() const { return restore; }
    bool usesSourceAlpha() const { return sourceAlpha; }

public slots:
    void setSourceOne(bool set);

protected slots:
    void Retranslate() override;
    void setDefaults() override;

protected:
    void BeginStroke() override;
    void ApplyStroke(bool final) override;
    void AddContextRows(QVBoxLayout* layout) override;
    void SaveContextValues() override;
    void RestoreContextValues() override;

private:
    // The chosen source as a plane sharing its tiles; false when it is missing.
    bool source(DataStorage::PixelPlane& out) const;

    bool restore = true;
    bool savedRestore = true;
    bool sourceAlpha = false;
    QCheckBox* restoreBox = nullptr;
};

} // namespace Qorva
