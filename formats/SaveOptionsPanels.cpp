#include "formats/SaveOptionsPanels.h"

#include "gui/Param.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// The resources of this static library are registered on first use.
static void initFormatsResources()
{
    Q_INIT_RESOURCE(formats);
}

namespace Qorva::Document::FileFormat {

namespace {

QIcon warningIcon()
{
    initFormatsResources();
    return QIcon(QStringLiteral(":/png/Warning.png"));
}

QString trIn(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

Qorva::GUI::Param* param(QWidget* parent, const char* name, const QString& label, int maximum, int value)
{
    auto* p = new Qorva::GUI::Param(parent);
    p->setObjectName(QLatin1String(name));
    p->setLabelText(label);
    p->setRange(0, maximum);
    p->setValue(value);
    return p;
}

} // namespace

// --- base ---------------------------------------------------------------------------------------------

SaveOptionsBaseWidget::SaveOptionsBaseWidget(FileSaveOptionsBase* record) : QWidget(nullptr), base(record)
{
    base->GetLostFlags();
}

void SaveOptionsBaseWidget::SetProfileName(const QString& description)
{
    if (profileBox)
        profileBox->setText(trIn("FileFormat", "Profile") + QStringLiteral(": '%1'").arg(description));
}

QLabel* SaveOptionsBaseWidget::title(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("label"));
    QFont font = label->font();
    font.setWeight(QFont::Weight(75));
    label->setFont(font);
    return label;
}

QCheckBox* SaveOptionsBaseWidget::box(const char* objectName, const QString& text)
{
    auto* b = new QCheckBox(text, this);
    b->setObjectName(QLatin1String(objectName));
    return b;
}

void SaveOptionsBaseWidget::initKind(QCheckBox* b, int kept, int lost)
{
    const bool enabled = (base->presentFlags & kept) != 0;
    b->setEnabled(enabled);
    b->setChecked(enabled && (base->keptFlags & kept));
    b->setIcon((base->lostFlags & lost) ? warningIcon() : QIcon());
}

void SaveOptionsBaseWidget::clickKind(QCheckBox* b, int kept, int lost, bool used)
{
    switch (kept) {
    case CapAlpha: base->SetUsedAlpha(used); break;
    case CapProfile: base->SetUsedProfile(used); break;
    case CapMetadata: base->SetUsedExif(used); break;
    case CapLayers: base->SetUsedLayers(used); break;
    case CapPaths: base->SetUsedDocPaths(used); break;
    default: break;
    }
    base->lostFlags = used ? (base->lostFlags & ~lost) : (base->lostFlags | lost);
    b->setIcon(used ? QIcon() : warningIcon());
}

// --- BMP ----------------------------------------------------------------------------------------------

SaveOptionsBMP::SaveOptionsBMP(FileSaveOptionsBMP* record) : SaveOptionsBaseWidget(record), options(record)
{
    const char* ctx = "SaveOptionsBMPClass";
    setObjectName(QLatin1String(ctx));
    resize(375, 90);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(trIn(ctx, "Save as BMP:")));
    auto* grid = new QGridLayout;
    chFlip = box("chFlip", trIn(ctx, "Flip row order"));
    chCompress = box("chCompress", trIn(ctx, "Compress (RLE)"));
    chProfile = box("chProfile", trIn(ctx, "Profile"));
    chAlpha = box("chAlpha", trIn(ctx, "Transparency"));
    grid->addWidget(chFlip, 0, 0);
    grid->addWidget(chCompress, 0, 1);
    grid->addWidget(chProfile, 1, 0);
    grid->addWidget(chAlpha, 1, 1);
    layout->addLayout(grid);
    chProfile->setEnabled(false);
    initKind(chAlpha, CapAlpha, LostTransparency);
    chCompress->setEnabled(options->compressAllowed);
    chCompress->setChecked(options->compressAllowed && options->compress);
    chFlip->setChecked(options->flipped);
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsBMP::on_chAlpha_clicked(bool used)
{
    clickKind(chAlpha, CapAlpha, LostTransparency, used);
    options->bitsPerPixel = options->keeps(CapAlpha) ? 32 : options->colorModel == 1 ? 8 : 24;
    emit Attention(options->lostFlags);
}

void SaveOptionsBMP::on_chProfile_clicked(bool used) { options->SetUsedProfile(used); }

void SaveOptionsBMP::on_chFlip_clicked(bool used)
{
    options->flipped = used;
    // Run-length rows and top-to-bottom rows never stay chosen together.
    if (options->flipped && chCompress->isChecked()) {
        options->compress = false;
        chCompress->setChecked(false);
    }
}

void SaveOptionsBMP::on_chCompress_clicked(bool used)
{
    options->compress = used;
    if (options->compress && chFlip->isChecked()) {
        options->flipped = false;
        chFlip->setChecked(false);
    }
}

// --- JPEG ---------------------------------------------------------------------------------------------

SaveOptionsJpeg::SaveOptionsJpeg(FileSaveOptionsJpeg* record) : SaveOptionsBaseWidget(record), options(record)
{
    const char* ctx = "SaveOptionsJpegClass";
    setObjectName(QLatin1String(ctx));
    resize(300, 52);
    setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(trIn(ctx, "Save as Jpeg:")));
    auto* row = new QHBoxLayout;
    chProfile = box("chProfile", trIn(ctx, "Profile"));
    chProfile->setMinimumSize(150, 20);
    chExif = box("chExif", trIn(ctx, "Exif / IPTC"));
    row->addWidget(chProfile);
    row->addWidget(chExif);
    layout->addLayout(row);
    Quality = param(this, "Quality", trIn(ctx, "Quality"), 100, options->quality);
    layout->addWidget(Quality);
    profileBox = chProfile;
    initKind(chProfile, CapProfile, LostProfile);
    initKind(chExif, CapMetadata, LostMetadata);
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsJpeg::on_chProfile_clicked(bool used)
{
    clickKind(chProfile, CapProfile, LostProfile, used);
    emit Attention(options->lostFlags);
}

void SaveOptionsJpeg::on_chExif_clicked(bool used)
{
    clickKind(chExif, CapMetadata, LostMetadata, used);
    emit Attention(options->lostFlags);
}

void SaveOptionsJpeg::on_Quality_valueChanged(int value) { options->quality = std::min(value, 100); }

// --- PNG ----------------------------------------------------------------------------------------------

SaveOptionsPNG::SaveOptionsPNG(FileSaveOptionsPNG* record) : SaveOptionsBaseWidget(record), options(record)
{
    const char* ctx = "SaveOptionsPNGClass";
    setObjectName(QLatin1String(ctx));
    resize(358, 73);
    setMinimumWidth(305);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(trIn(ctx, "Save as PNG:")));
    auto* grid = new QGridLayout;
    chAlpha = box("chAlpha", trIn(ctx, "Transparency"));
    chInterlaced = box("chInterlaced", trIn(ctx, "Interlaced"));
    chProfile = box("chProfile", trIn(ctx, "Profile"));
    chProfile->setMinimumSize(150, 20);
    chResolution = box("chResolution", trIn(ctx, "Resolution"));
    grid->addWidget(chAlpha, 0, 0);
    grid->addWidget(chInterlaced, 0, 1);
    grid->addWidget(chProfile, 1, 0);
    grid->addWidget(chResolution, 1, 1);
    layout->addLayout(grid);
    Compression = param(this, "Compression", trIn(ctx, "Compression"), 9, options->compression);
    layout->addWidget(Compression);
    profileBox = chProfile;
    initKind(chAlpha, CapAlpha, LostTransparency);
    initKind(chProfile, CapProfile, LostProfile);
    chInterlaced->setChecked(options->interlaced);
    chResolution->setChecked(options->resolution);
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsPNG::on_chAlpha_clicked(bool used)
{
    clickKind(chAlpha, CapAlpha, LostTransparency, used);
    emit Attention(options->lostFlags);
}

void SaveOptionsPNG::on_chProfile_clicked(bool used)
{
    clickKind(chProfile, CapProfile, LostProfile, used);
    emit Attention(options->lostFlags);
}

void SaveOptionsPNG::on_chInterlaced_clicked(bool used) { options->interlaced = used; }
void SaveOptionsPNG::on_chResolution_clicked(bool used) { options->resolution = used; }

void SaveOptionsPNG::on_Compression_valueChanged(int value)
{
    const int v = std::min(value, 9);
    if (options->compression != v)
        options->compression = v;
}

// --- WebP ---------------------------------------------------------------------------------------------

SaveOptionsWebp::SaveOptionsWebp(FileSaveOptionsWebp* record) : SaveOptionsBaseWidget(record), options(record)
{
    const char* ctx = "SaveOptionsWebpClass";
    setObjectName(QLatin1String(ctx));
    resize(301, 61);
    setMinimumWidth(289);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(trIn(ctx, "Save as Webp:")));
    auto* row = new QHBoxLayout;
    cbExif = box("cbExif", trIn(ctx, "EXIF"));
    cbIcc = box("cbIcc", trIn(ctx, "ICC"));
    row->addWidget(cbExif);
    row->addWidget(cbIcc);
    layout->addLayout(row);
    cbLossless = box("cbLossless", trIn(ctx, "Lossless"));
    layout->addWidget(cbLossless);
    Quality = param(this, "Quality", trIn(ctx, "Quality"), 100, options->quality);
    layout->addWidget(Quality);
    initKind(cbIcc, CapProfile, LostProfile);
    initKind(cbExif, CapMetadata, LostMetadata);
    cbLossless->setChecked(options->lossless);
    Quality->setEnabled(!options->lossless);
    connect(cbExif, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbEXIFClicked);
    connect(cbIcc, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbICCClicked);
    connect(cbLossless, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbLosslessClicked);
    connect(Quality, &Qorva::GUI::Param::valueChanged, this, &SaveOptionsWebp::OnQualityValueChanged);
}

void SaveOptionsWebp::OnChbEXIFClicked(bool used)
{
    clickKind(cbExif, CapMetadata, LostMetadata, used);
    emit Attention(options->lostFlags);
}

void SaveOptionsWebp::OnChbICCClicked(bool used)
{
    clickKind(cbIcc, CapProfile, LostProfile, used);
    emit Attention(options->lostFlags);
}

void SaveOptionsWebp::OnChbLosslessClicked(bool used)
{
    options->lossless = used;
    Quality->setEnabled(!used);
}

void SaveOptionsWebp::OnQualityValueChanged(int value) { options->quality = std::min(value, 100); }

// --- TGA ----------------------------------------------------------------------------------------------

SaveOptionsTGA::SaveOptionsTGA(FileSaveOptionsTGA* record) : SaveOptionsBaseWidget(record), options(record)
{
    const char* ctx = "SaveOptionsTGAClass";
    setObjectName(QLatin1String(ctx));
    resize(375, 71);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(trIn(ctx, "Save as TGA:")));
    auto* grid = new QGridLayout;
    chCompress = box("chCompress", trIn(ctx, "Compress (RLE)"));
    chFlip = box("chFlip", trIn(ctx, "Flip row order"));
    chAlpha = box("chAlpha", trIn(ctx, "Transparency"));
    chPacked = box("chPacked", trIn(ctx, "Packed"));
    grid->addWidget(chCompress, 0, 0);
    grid->addWidget(chFlip, 0, 1);
    grid->addWidget(chAlpha, 1, 0);
    grid->addWidget(chPacked, 1, 1);
    layout->addLayout(grid);
    initKind(chAlpha, CapAlpha, LostTransparency);
    chCompress->setChecked(options->compress);
    chFlip->setChecked(options->flipped);
    chPacked->setEnabled(options->colorModel == 2);
    chPacked->setChecked(options->colorModel == 2 && options->packed);
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsTGA::on_chCompress_clicked(bool used) { options->compress = used; }
void SaveOptionsTGA::on_chFlip_clicked(bool used) { options->flipped = used; }
void SaveOptionsTGA::on_chPacked_clicked(bool used) { options->packed = used; }

void SaveOptionsTGA::on_chAlpha_clicked(bool used)
{
    clickKind(chAlpha, CapAlpha, LostTransparency, used);
    // The writer ignores packing for images written with alpha; the record keeps its choice.
    if (options->keeps(CapAlpha)) {
        chPacked->setEnabled(false);
        chPacked->setChecked(false);
    } else {
        chPacked->setEnabled(options->colorModel == 2);
        chPacked->setChecked(options->colorModel == 2 && options->packed);
    }
    emit Attention(options->lostFlags);
}

QWidget* createSavePanel(FileSaveOptionsBase* record)
{
    if (auto* o = dynamic_cast<FileSaveOptionsBMP*>(record))
        return new SaveOptionsBMP(o);
    if (auto* o = dynamic_cast<FileSaveOptionsJpeg*>(record))
        return new SaveOptionsJpeg(o);
    if (auto* o = dynamic_cast<FileSaveOptionsPNG*>(record))
        return new SaveOptionsPNG(o);
    if (auto* o = dynamic_cast<FileSaveOptionsWebp*>(record))
        return new SaveOptionsWebp(o);
    if (auto* o = dynamic_cast<FileSaveOptionsTGA*>(record))
        return new SaveOptionsTGA(o);
    return nullptr;
}

} // namespace Qorva::Document::FileFormat
