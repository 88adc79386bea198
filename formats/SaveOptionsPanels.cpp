#include "formats/SaveOptionsPanels.h"

#include "app/Product.h"
#include "gui/FileOptionsDialog.h"
#include "gui/Param.h"
#include "gui/StyleFactory.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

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

int SaveOptionsBaseWidget::clickKind(QCheckBox* b, int kept, int lost, bool used)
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
    return base->lostFlags;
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
{ emit Attention(clickKind(chProfile, CapProfile, LostProfile, used)); }

void SaveOptionsJpeg::on_chExif_clicked(bool used)
{ emit Attention(clickKind(chExif, CapMetadata, LostMetadata, used)); }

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
{ emit Attention(clickKind(chAlpha, CapAlpha, LostTransparency, used)); }

void SaveOptionsPNG::on_chProfile_clicked(bool used)
{ emit Attention(clickKind(chProfile, CapProfile, LostProfile, used)); }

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
{ emit Attention(clickKind(cbExif, CapMetadata, LostMetadata, used)); }

void SaveOptionsWebp::OnChbICCClicked(bool used) { emit Attention(clickKind(cbIcc, CapProfile, LostProfile, used)); }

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

// --- native ---------------------------------------------------------------------------------------------

SaveOptionsQorva::SaveOptionsQorva(FileSaveOptionsQorva* record) : SaveOptionsBaseWidget(record), options(record)
{
    const char* ctx = "SaveOptionsQorvaClass";
    setObjectName(QLatin1String(ctx));
    resize(300, 45);
    setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(trIn(ctx, "Save as Qorva format:")));
    auto* row = new QHBoxLayout;
    chProfile = box("chProfile", trIn(ctx, "Profile"));
    chProfile->setMinimumSize(150, 20);
    chExif = box("chExif", trIn(ctx, "Exif/IPTC"));
    chExif->setMinimumHeight(20);
    row->addWidget(chProfile);
    row->addWidget(chExif);
    layout->addLayout(row);
    profileBox = chProfile;
    initKind(chProfile, CapProfile, LostProfile);
    initKind(chExif, CapMetadata, LostMetadata);
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsQorva::on_chProfile_clicked(bool used)
{ emit Attention(clickKind(chProfile, CapProfile, LostProfile, used)); }

void SaveOptionsQorva::on_chExif_clicked(bool used)
{ emit Attention(clickKind(chExif, CapMetadata, LostMetadata, used)); }

// --- TIFF ---------------------------------------------------------------------------------------------

namespace {

// The compression choices: TIFF code and bit of the record's allowed set.
struct TiffCompression
{
    quint16 code;
    quint8 allowedBit;
};
constexpr TiffCompression kNone{1, 0x1}, kLZW{5, 0x2}, kPackBits{32773, 0x4}, kDeflate{8, 0x8}, kJPEG{7, 0x10};

} // namespace

SaveOptionsTiff::SaveOptionsTiff(FileSaveOptionsTiff* record) : SaveOptionsBaseWidget(record), options(record)
{
    const char* ctx = "SaveOptionsTiffClass";
    setObjectName(QLatin1String(ctx));
    resize(350, 233);
    setMinimumWidth(350);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(trIn(ctx, "Save as TIF:")));

    auto* grid = new QGridLayout;
    const auto header = [&](const char* name, const char* text, int row, int column) {
        QLabel* label = title(trIn(ctx, text));
        label->setObjectName(QLatin1String(name));
        grid->addWidget(label, row, column);
    };
    const auto radio = [&](const char* name, const char* text, int row, int column) {
        auto* b = new QRadioButton(trIn(ctx, text), this);
        b->setObjectName(QLatin1String(name));
        grid->addWidget(b, row, column);
        return b;
    };
    header("label_2", "Compression", 0, 0);
    header("label_3", "Byte order", 0, 1);
    rbNone = radio("rbNone", "None", 1, 0);
    rbIntel = radio("rbIntel", "Intel (LSB)", 1, 1);
    rbLZW = radio("rbLZW", "LZW", 2, 0);
    rbMotorola = radio("rbMotorola", "Motorola (MSB)", 2, 1);
    rbPackBits = radio("rbPackBits", "Pack bits", 3, 0);
    header("label_4", "Pixel order", 3, 1);
    rbDeflate = radio("rbDeflate", "Deflate", 4, 0);
    rbContiguous = radio("rbContiguous", "Interleaved (RGBRGB)", 4, 1);
    rbJPEG = radio("rbJPEG", "JPEG", 5, 0);
    rbPlanar = radio("rbPlanar", "Per channel (RRGGBB)", 5, 1);
    layout->addLayout(grid);
    const auto group = [this](const char* name, std::initializer_list<QRadioButton*> buttons) {
        auto* g = new QButtonGroup(this);
        g->setObjectName(QLatin1String(name));
        for (QRadioButton* b : buttons)
            g->addButton(b);
    };
    group("buttonGroup", {rbNone, rbLZW, rbPackBits, rbDeflate, rbJPEG});
    group("buttonGroup_2", {rbIntel, rbMotorola});
    group("buttonGroup_3", {rbContiguous, rbPlanar});
    rbNone->setChecked(true);

    const auto line = [this, layout](const char* name) {
        auto* l = new QFrame(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        layout->addWidget(l);
    };
    line("line");
    auto* kinds = new QGridLayout;
    chAlpha = box("chAlpha", trIn(ctx, "Transparency"));
    chExif = box("chExif", trIn(ctx, "EXIF / IPTC"));
    chProfile = box("chProfile", trIn(ctx, "Profile"));
    for (QCheckBox* b : {chAlpha, chExif, chProfile})
        b->setMinimumHeight(20);
    kinds->addWidget(chAlpha, 0, 0);
    kinds->addWidget(chExif, 0, 1);
    kinds->addWidget(chProfile, 1, 0, 1, 2);
    layout->addLayout(kinds);
    line("line_2");
    jpegQuality = new Qorva::GUI::Param(this);
    jpegQuality->setObjectName(QStringLiteral("jpegQuality"));
    jpegQuality->setEnabled(false);
    layout->addWidget(jpegQuality);
    QMetaObject::connectSlotsByName(this);

    for (QRadioButton* b : {rbNone, rbLZW, rbPackBits, rbDeflate})
        connect(b, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompression);
    connect(rbJPEG, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompressionJpeg);
    connect(rbMotorola, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(rbIntel, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(rbContiguous, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);
    connect(rbPlanar, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);

    jpegQuality->setLabelText(trIn(ctx, "JPEG Quality"));
    jpegQuality->setRange(0, 100);
    profileBox = chProfile;
    initKind(chAlpha, CapAlpha, LostTransparency);
    initKind(chProfile, CapProfile, LostProfile);
    initKind(chExif, CapMetadata, LostMetadata);
    (options->byteOrder == 0x4D4D ? rbMotorola : rbIntel)->setChecked(true);
    (options->planar == 1 ? rbContiguous : rbPlanar)->setChecked(true);
    const std::pair<QRadioButton*, TiffCompression> choices[] = {
        {rbNone, kNone}, {rbLZW, kLZW}, {rbPackBits, kPackBits}, {rbDeflate, kDeflate}, {rbJPEG, kJPEG}};
    QRadioButton* chosen = nullptr;
    for (const auto& [button, c] : choices) {
        button->setEnabled((options->allowedCompressions & c.allowedBit) != 0);
        if (options->compression == c.code && button->isEnabled())
            chosen = button;
    }
    jpegQuality->setValue(options->quality);
    if (chosen && chosen != rbNone) {
        chosen->setChecked(true);
    } else {
        // A stored choice the image does not allow falls back to no compression.
        rbNone->setChecked(true);
        options->compression = kNone.code;
    }
}

void SaveOptionsTiff::on_chAlpha_clicked(bool used)
{
    clickKind(chAlpha, CapAlpha, LostTransparency, used);
    if (options->keeps(CapAlpha)) {
        // JPEG strips carry no alpha: a JPEG choice moves to Deflate.
        options->allowedCompressions = 15;
        if (options->compression == kJPEG.code)
            rbDeflate->setChecked(true);
        rbJPEG->setEnabled(false);
    } else if (options->bitsPerSample == 8) {
        options->allowedCompressions = 31;
        rbJPEG->setEnabled(true);
    }
    emit Attention(options->lostFlags);
}

void SaveOptionsTiff::on_chProfile_clicked(bool used)
{ emit Attention(clickKind(chProfile, CapProfile, LostProfile, used)); }

void SaveOptionsTiff::on_chExif_clicked(bool used)
{ emit Attention(clickKind(chExif, CapMetadata, LostMetadata, used)); }

void SaveOptionsTiff::on_jpegQuality_valueChanged(int value) { options->quality = std::min(value, 100); }

void SaveOptionsTiff::OnCompression(bool checked)
{
    if (!checked)
        return;
    const std::pair<QRadioButton*, quint16> order[] = {
        {rbNone, kNone.code}, {rbLZW, kLZW.code}, {rbPackBits, kPackBits.code}, {rbDeflate, kDeflate.code}};
    for (const auto& [button, code] : order)
        if (button->isChecked()) {
            options->compression = code;
            return;
        }
}

void SaveOptionsTiff::OnCompressionJpeg(bool checked)
{
    if (!checked) {
        rbPlanar->setEnabled(true);
        jpegQuality->setEnabled(false);
        options->minRowsPerStrip = 1;
        return;
    }
    // JPEG strips are always interleaved and hold whole 16-row blocks.
    options->compression = kJPEG.code;
    options->planar = 1;
    rbContiguous->setChecked(true);
    rbPlanar->setEnabled(false);
    jpegQuality->setEnabled(true);
    options->minRowsPerStrip = 16;
    const quint32 r = (options->rowsPerStrip + 8) & ~15u;
    options->rowsPerStrip = r > options->maxRowsPerStrip   ? options->maxRowsPerStrip
                            : r < options->minRowsPerStrip ? options->minRowsPerStrip
                                                           : r;
}

void SaveOptionsTiff::OnEndianChanged(bool checked)
{
    if (checked)
        options->byteOrder = rbMotorola->isChecked() ? 0x4D4D : 0x4949;
}

void SaveOptionsTiff::OnPlanarChanged(bool checked)
{
    if (checked)
        options->planar = rbContiguous->isChecked() ? 1 : 2;
}

// --- PSD ----------------------------------------------------------------------------------------------

SaveOptionsPSD::SaveOptionsPSD(FileSaveOptionsPSD* record) : SaveOptionsBaseWidget(record), options(record)
{
    const char* ctx = "SaveOptionsPSDClass";
    setObjectName(QLatin1String(ctx));
    resize(300, 97);
    setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title(trIn(ctx, "Save as PSD:")));
    auto* grid = new QGridLayout;
    chAlpha = box("chAlpha", trIn(ctx, "Transparency"));
    chExif = box("chExif", trIn(ctx, "Exif/IPTC"));
    chLayers = box("chLayers", trIn(ctx, "Layers"));
    chDocPath = box("chDocPath", trIn(ctx, "Paths"));
    chProfile = box("chProfile", trIn(ctx, "Profile"));
    for (QCheckBox* b : {chAlpha, chExif, chLayers, chDocPath, chProfile})
        b->setMinimumHeight(20);
    grid->addWidget(chAlpha, 0, 0);
    grid->addWidget(chExif, 0, 1);
    grid->addWidget(chLayers, 1, 0);
    grid->addWidget(chDocPath, 1, 1);
    grid->addWidget(chProfile, 2, 0, 1, 2);
    layout->addLayout(grid);
    profileBox = chProfile;
    initKind(chAlpha, CapAlpha, LostTransparency);
    initKind(chProfile, CapProfile, LostProfile);
    initKind(chExif, CapMetadata, LostMetadata);
    initKind(chLayers, CapLayers, LostLayers);
    initKind(chDocPath, CapPaths, LostPaths);
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsPSD::on_chAlpha_clicked(bool used)
{ emit Attention(clickKind(chAlpha, CapAlpha, LostTransparency, used)); }

void SaveOptionsPSD::on_chProfile_clicked(bool used)
{ emit Attention(clickKind(chProfile, CapProfile, LostProfile, used)); }

void SaveOptionsPSD::on_chExif_clicked(bool used)
{ emit Attention(clickKind(chExif, CapMetadata, LostMetadata, used)); }

void SaveOptionsPSD::on_chLayers_clicked(bool used)
{ emit Attention(clickKind(chLayers, CapLayers, LostLayers, used)); }

void SaveOptionsPSD::on_chDocPath_clicked(bool used)
{ emit Attention(clickKind(chDocPath, CapPaths, LostPaths, used)); }

// --- PDF ----------------------------------------------------------------------------------------------

SaveOptionsPDF::SaveOptionsPDF(FileSaveOptionsPDF* record) : SaveOptionsBaseWidget(record) {}

// --- hosting ------------------------------------------------------------------------------------------

bool execSavePanel(QWidget* parent, QWidget* panel)
{
    if (!panel || panel->findChildren<QWidget*>().isEmpty())
        return true;
    const bool modern = Qorva::Style::isModern();
    std::unique_ptr<QDialog> dialog;
    if (modern) {
        auto* d = new Qorva::GUI::FileOptionsDialog(parent, 29);
        d->setWindowTitle(Qorva::productDisplayName());
        dialog.reset(d);
    } else {
        dialog = std::make_unique<QDialog>(parent);
    }
    auto* layout = new QGridLayout(dialog.get());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    layout->addWidget(panel, 0, 0);
    if (modern) {
        layout->setContentsMargins(0, 0, 0, 5);
        // The frame's title band lies over the top of the layout: the panel starts below it.
        Qorva::GUI::AddTitleBarMargin(layout, 32);
        buttons->setContentsMargins(0, 0, 7, 0);
        auto* line = new QFrame(dialog.get());
        line->setFrameShape(QFrame::HLine);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(line, 1, 0);
        layout->addWidget(buttons, 2, 0);
    } else {
        layout->addWidget(buttons, 1, 0);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The panel belongs to the options, not to the dialog that showed it.
    panel->setParent(nullptr);
    return accepted;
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
    if (auto* o = dynamic_cast<FileSaveOptionsTiff*>(record))
        return new SaveOptionsTiff(o);
    if (auto* o = dynamic_cast<FileSaveOptionsPSD*>(record))
        return new SaveOptionsPSD(o);
    if (auto* o = dynamic_cast<FileSaveOptionsPDF*>(record))
        return new SaveOptionsPDF(o);
    if (auto* o = dynamic_cast<FileSaveOptionsQorva*>(record))
        return new SaveOptionsQorva(o);
    return nullptr;
}

} // namespace Qorva::Document::FileFormat
