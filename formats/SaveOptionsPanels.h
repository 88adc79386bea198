#pragma once
// The panels on which the user sets a format's save choices; each edits its record in place.
// Data-kind boxes (transparency, profile, EXIF) are enabled when the image has that data, checked
// when the record keeps it, and show a warning icon while the data would be lost.
#include "formats/FileSaveOptions.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace Qorva::GUI {
class Param;
}

namespace Qorva::Document::FileFormat {

class SaveOptionsBaseWidget : public QWidget
{
public:
    virtual void SetProfileName(const QString& description);
    virtual QString Description() const { return {}; }

protected:
    explicit SaveOptionsBaseWidget(FileSaveOptionsBase* record);
    // The bold title label at the top of the panel.
    QLabel* title(const QString& text);
    QCheckBox* box(const char* objectName, const QString& text);
    // A box that stands for the data kind with kept bit `kept` and lost bit `lost`.
    void initKind(QCheckBox* box, int kept, int lost);
    // A click on such a box: updates the record's flags and the icon; returns the lost flags.
    int clickKind(QCheckBox* box, int kept, int lost, bool used);
    QCheckBox* profileBox = nullptr;

private:
    FileSaveOptionsBase* base;
};

// The panel of a record, or null for a record without one; called by the records' constructors.
QWidget* createSavePanel(FileSaveOptionsBase* record);

class SaveOptionsBMP : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsBMP(FileSaveOptionsBMP* record);
    QCheckBox *chFlip, *chCompress, *chProfile, *chAlpha;
signals:
    void Attention(int lostFeatures);
private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chFlip_clicked(bool used);
    void on_chCompress_clicked(bool used);
private:
    FileSaveOptionsBMP* options;
};

class SaveOptionsJpeg : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsJpeg(FileSaveOptionsJpeg* record);
    QCheckBox *chProfile, *chExif;
    Qorva::GUI::Param* Quality;
signals:
    void Attention(int lostFeatures);
private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_Quality_valueChanged(int value);
private:
    FileSaveOptionsJpeg* options;
};

class SaveOptionsPNG : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsPNG(FileSaveOptionsPNG* record);
    QCheckBox *chAlpha, *chInterlaced, *chProfile, *chResolution;
    Qorva::GUI::Param* Compression;
signals:
    void Attention(int lostFeatures);
private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chInterlaced_clicked(bool used);
    void on_chResolution_clicked(bool used);
    void on_Compression_valueChanged(int value);
private:
    FileSaveOptionsPNG* options;
};

class SaveOptionsWebp : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsWebp(FileSaveOptionsWebp* record);
    QCheckBox *cbExif, *cbIcc, *cbLossless;
    Qorva::GUI::Param* Quality;
signals:
    void Attention(int lostFeatures);
protected slots:
    void OnChbEXIFClicked(bool used);
    void OnChbICCClicked(bool used);
    void OnChbLosslessClicked(bool used);
    void OnQualityValueChanged(int value);
private:
    FileSaveOptionsWebp* options;
};

class SaveOptionsTGA : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsTGA(FileSaveOptionsTGA* record);
    QCheckBox *chCompress, *chFlip, *chAlpha, *chPacked;
signals:
    void Attention(int lostFeatures);
private slots:
    void on_chCompress_clicked(bool used);
    void on_chAlpha_clicked(bool used);
    void on_chFlip_clicked(bool used);
    void on_chPacked_clicked(bool used);
private:
    FileSaveOptionsTGA* options;
};

class SaveOptionsQorva : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsQorva(FileSaveOptionsQorva* record);
    QCheckBox *chProfile, *chExif;
signals:
    void Attention(int lostFeatures);
private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
private:
    FileSaveOptionsQorva* options;
};

class SaveOptionsTiff : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsTiff(FileSaveOptionsTiff* record);
    QRadioButton *rbNone, *rbLZW, *rbPackBits, *rbDeflate, *rbJPEG;
    QRadioButton *rbIntel, *rbMotorola, *rbContiguous, *rbPlanar;
    QCheckBox *chAlpha, *chExif, *chProfile;
    Qorva::GUI::Param* jpegQuality;
signals:
    void Attention(int lostFeatures);
private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_jpegQuality_valueChanged(int value);
    void OnCompression(bool checked);
    void OnCompressionJpeg(bool checked);
    void OnEndianChanged(bool checked);
    void OnPlanarChanged(bool checked);
private:
    FileSaveOptionsTiff* options;
};

class SaveOptionsPSD : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsPSD(FileSaveOptionsPSD* record);
    QCheckBox *chAlpha, *chExif, *chLayers, *chDocPath, *chProfile;
signals:
    void Attention(int lostFeatures);
private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_chLayers_clicked(bool used);
    void on_chDocPath_clicked(bool used);
private:
    FileSaveOptionsPSD* options;
};

// The PDF record has nothing to choose: its panel has no controls, so no options dialog is shown.
class SaveOptionsPDF : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsPDF(FileSaveOptionsPDF* record);
signals:
    void Attention(int lostFeatures);
};

// Panels without a form; no record makes them.
class SaveOptionsHDR : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsHDR(FileSaveOptionsBase* record) : SaveOptionsBaseWidget(record) {}
signals:
    void Attention(int lostFeatures);
};

class SaveOptionsSVG : public SaveOptionsBaseWidget
{
    Q_OBJECT
public:
    explicit SaveOptionsSVG(FileSaveOptionsBase* record) : SaveOptionsBaseWidget(record) {}
signals:
    void Attention(int lostFeatures);
};

// Runs a panel in the small options dialog (the product frame in the modern look, a plain dialog
// otherwise) with Ok and Cancel; true when it was accepted. The panel is handed back to its record
// afterwards. A panel without child widgets shows nothing and counts as accepted.
bool execSavePanel(QWidget* parent, QWidget* panel);

} // namespace Qorva::Document::FileFormat
