#pragma once
// The panels on which the user sets a format's save choices; each edits its record in place.
// Data-kind boxes (transparency, profile, EXIF) are enabled when the image has that data, checked
// when the record keeps it, and show a warning icon while the data would be lost.
#include "formats/FileSaveOptions.h"

#include <QWidget>

class QCheckBox;
class QLabel;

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
    // A click on such a box; returns after updating the record's flags and the icon.
    void clickKind(QCheckBox* box, int kept, int lost, bool used);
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

} // namespace Qorva::Document::FileFormat
