#include "gui/ColorDialog.h"

#include "cmm/DragAndDropColorExchange.h"
#include "gui/ColorDialogHooks.h"
#include "gui/ColorSet.h"
#include "gui/ColorWidget.h"
#include "gui/HueToColor.h"
#include "gui/KitSettings_p.h"
#include "gui/PopupDialog.h"
#include "gui/QorvaStyle.h"
#include "gui/SliderAndSpinBox.h"
#include "gui/StyleFactory.h"
#include "gui/StyleIcons.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/QImageConversion.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopWidget>
#include <QDialogButtonBox>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <qdrawutil.h>

#include <cmath>

namespace Qorva::GUI {

namespace {

constexpr const char* kGroup = "ColorDialog";

QString dialogText(const char* text)
{
    return QCoreApplication::translate("ColorDialog", text);
}

// A colour as the settings keep it: 0xFFRRGGBB of its RGB equivalent.
uint storedRgb(const DataStorage::ColorExchange& c)
{
    return uint(c.toQColor().rgb());
}

DataStorage::ColorExchange fromStored(uint v)
{
    return DataStorage::ColorExchange(QColor::fromRgb(QRgb(v)));
}

int roundHalfAway(double v) { return int(std::lround(v)); }

DataStorage::ColorExchange floatColor(unsigned mask, const DataStorage::ColorExchange& previous, const float* values)
{
    DataStorage::PixelFormat format(mask, int(DataStorage::ElementFloat));
    DataStorage::ColorExchange c(format, previous.profile, values);
    return c;
}

constexpr unsigned kMaskRGB = 0x1C;
constexpr unsigned kMaskGray = 0x2;
constexpr unsigned kMaskCMYK = 0x1E0;
constexpr unsigned kMaskLab = 0xE00;

} // namespace

bool ColorDialog::modelessDialogOpen = false;

// ---- swatches of the dialog ----------------------------------------------------------------------

ColorFrame::ColorFrame(QWidget* parent, const DataStorage::ColorExchange& colour)
    : QFrame(parent)
    , m_color(colour)
{
}

ColorFrame::~ColorFrame() = default;

void ColorFrame::setColor(const DataStorage::ColorExchange& colour)
{
    m_color = colour;
    update();
}

QColor ColorFrame::shownColor()
{
    return screenColor(this, m_color);
}

void ColorFrame::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint d = e->pos() - pressPos;
    if (!pressed || QApplication::startDragDistance() >= std::abs(d.x()) + std::abs(d.y()))
        return;
    auto* mime = new DataStorage::DragAndDropColorExchange(m_color);
    QPixmap pixmap(16, 16);
    pixmap.fill(shownColor());
    {
        QPainter painter(&pixmap);
        painter.drawRect(0, 0, 15, 15);
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    pressed = false;
    drag->exec(Qt::CopyAction);
}

ColorCell::ColorCell(QWidget* parent)
    : ColorFrame(parent, DataStorage::ColorExchange(QColor(Qt::white)))
{
}

void ColorCell::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        pressed = true;
        pressPos = e->pos();
        e->accept();
        emit activeCell();
    } else if (e->button() == Qt::RightButton) {
        setColor(DataStorage::ColorExchange(QColor(Qt::white)));
    }
}

void ColorCell::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && pressed) {
        pressed = false;
        emit colorSelected(m_color);
    }
}

void ColorCell::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter painter(this);
    painter.fillRect(contentsRect(), shownColor());
}

void ColorCell::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData() && e->mimeData()->hasFormat(QString::fromLatin1(DataStorage::DragAndDropColorExchange::MimeType)))
        e->accept();
}

void ColorCell::dropEvent(QDropEvent* e)
{
    if (const DataStorage::ColorExchange* dropped = DataStorage::DragAndDropColorExchange::colorOf(e->mimeData())) {
        setColor(*dropped);
        e->acceptProposedAction();
    }
}

ColorLabel::ColorLabel(QWidget* parent)
    : ColorFrame(parent, DataStorage::ColorExchange(DataStorage::ColorModelRGB))
{
}

void ColorLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        pressed = true;
        pressPos = e->pos();
    }
}

void ColorLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        pressed = false;
}

void ColorLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit takeMyColor(m_color);
}

void ColorLabel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter painter(this);
    painter.fillRect(contentsRect() & e->rect(), shownColor());
}

// ---- hue/saturation field and value strip --------------------------------------------------------

ColorPicker::ColorPicker(QWidget* parent)
    : QFrame(parent)
{
    setColor(150, 255);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ColorPicker::sizeHint() const
{
    return QSize(220 + 2 * frameWidth(), 200 + 2 * frameWidth());
}

QPoint ColorPicker::markerPoint(int h, int s) const
{
    const QRect cr = contentsRect();
    return QPoint((cr.width() - 1) * h / 360, (255 - s) * (cr.height() - 1) / 255);
}

void ColorPicker::setColor(int h, int s)
{
    const int nh = std::clamp(h, 0, 359);
    const int ns = std::clamp(s, 0, 255);
    if (nh == m_hue && ns == m_sat)
        return;
    QRect area(markerPoint(m_hue, m_sat), QSize(20, 20));
    m_hue = nh;
    m_sat = ns;
    area |= QRect(markerPoint(m_hue, m_sat), QSize(20, 20));
    area.translate(contentsRect().x() - 9, contentsRect().y() - 9);
    repaint(area);
}

void ColorPicker::mousePressEvent(QMouseEvent* e)
{
    mouseMoveEvent(e);
}

void ColorPicker::mouseMoveEvent(QMouseEvent* e)
{
    const QRect cr = contentsRect();
    const QPoint p = e->pos() - cr.topLeft();
    const int h = cr.width() > 1 ? p.x() * 360 / (cr.width() - 1) : 0;
    const int s = cr.height() > 1 ? 255 - p.y() * 255 / (cr.height() - 1) : 0;
    setColor(h, s);
    emit newCol(m_hue, m_sat);
}

void ColorPicker::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter painter(this);
    const QRect cr = contentsRect();
    painter.drawPixmap(cr.topLeft(), pix);
    const QPoint p = cr.topLeft() + markerPoint(m_hue, m_sat);
    painter.setPen(Qt::black);
    painter.fillRect(p.x() - 9, p.y(), 20, 2, Qt::black);
    painter.fillRect(p.x(), p.y() - 9, 2, 20, Qt::black);
}

void ColorPicker::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    const QRect cr = contentsRect();
    const int w = cr.width();
    const int h = cr.height();
    if (w <= 0 || h <= 0) {
        pix = QPixmap();
        return;
    }
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The right edge reaches 360, which is red again.
            const int hue = (w > 1 ? x * 360 / (w - 1) : 0) % 360;
            const int sat = 255 - (h > 1 ? y * 255 / (h - 1) : 0);
            row[x] = QColor::fromHsv(hue, sat, 200).rgb();
        }
    }
    imageToScreen(this, image);
    pix = QPixmap::fromImage(image);
}

namespace {
constexpr int kFoff = 3;
constexpr int kCoff = 4;
}

ColorLuminancePicker::ColorLuminancePicker(QWidget* parent)
    : QWidget(parent)
{
}

ColorLuminancePicker::~ColorLuminancePicker() = default;

int ColorLuminancePicker::yOf(int v) const
{
    const int d = std::max(1, height() - 2 * kCoff - 1);
    return (255 - v) * d / 255 + kCoff;
}

int ColorLuminancePicker::valueAt(int y) const
{
    const int d = std::max(1, height() - 2 * kCoff - 1);
    return 255 - (y - kCoff) * 255 / d;
}

void ColorLuminancePicker::mousePressEvent(QMouseEvent* e)
{
    mouseMoveEvent(e);
}

void ColorLuminancePicker::mouseMoveEvent(QMouseEvent* e)
{
    setVal(valueAt(int(std::lround(e->localPos().y()))));
}

void ColorLuminancePicker::setVal(int v)
{
    v = std::clamp(v, 0, 255);
    if (v == val)
        return;
    val = v;
    pix.reset();
    repaint();
    emit newHsv(hue, sat, val);
}

void ColorLuminancePicker::setColor(int h, int s)
{
    hue = h;
    sat = s;
    pix.reset();
    repaint();
    emit newHsv(hue, sat, val);
}

void ColorLuminancePicker::setColor(int h, int s, int v)
{
    hue = h;
    sat = s;
    val = v;
    pix.reset();
    repaint();
}

void ColorLuminancePicker::paintEvent(QPaintEvent*)
{
    const int w = width() - 5;
    const int d = std::max(1, height() - 2 * kCoff - 1);
    const QSize size(w - 2, height() - 8);
    if (!pix || pix->size() != size) {
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb c = QColor::fromHsv(std::clamp(hue, 0, 359), std::clamp(sat, 0, 255),
                                           std::clamp(255 - y * 255 / d, 0, 255)).rgb();
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row, row + image.width(), c);
        }
        imageToScreen(this, image);
        pix = std::make_unique<QPixmap>(QPixmap::fromImage(image));
    }
    QPainter painter(this);
    painter.drawPixmap(1, kCoff, *pix);
    qDrawShadePanel(&painter, QRect(0, kFoff, w, height() - 6), palette(), true, 1);
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(text);
    painter.setBrush(text);
    if (!Style::productUsesDarkLook())
        painter.eraseRect(w, 0, 5, height());
    const int y = yOf(val);
    painter.drawPolygon(QPolygon({ QPoint(w, y), QPoint(w + 5, y + 5), QPoint(w + 5, y - 5) }));
}

// ---- the dialog ------------------------------------------------------------------------------------

struct ColorDialog::Form {
    QHBoxLayout* horizontalLayout = nullptr;
    ColorPicker* colorPicker = nullptr;
    QLabel* label_18 = nullptr;
    QLineEdit* lineEditHex = nullptr;
    ColorLuminancePicker* colorLuminancePicker = nullptr;
    ColorLabel* colorLabel = nullptr;
    ColorLabel* colorLabelLast = nullptr;
    ColorLabel* colorLabelPrelast = nullptr;
    QWidget* colorWidgets = nullptr;
    QVBoxLayout* slidersLayout = nullptr;
    QPushButton* btnSampleEyedrop = nullptr;
    QPushButton* btAddToCustomColors = nullptr;
    QLabel* label_17 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

ColorDialog::ColorDialog(IColorSource* src, QWidget* parent)
    : FileOptionsDialog(parent, Movable | AppIcon | TitleText | CloseButton | MenuButton)
    , ui(std::make_unique<Form>())
    , source(src)
    , result(DataStorage::ColorModelRGB)
    , current(QColor(Qt::white))
    , modeMenu(this)
{
    DataStorage::ColorExchange::metaTypeId();
    buildForm();
    AddTitleBarMargin(ui->horizontalLayout, TitleBarMargin);
    qApp->installEventFilter(this);

    hueStops = { QColor(255, 0, 0), QColor(255, 127, 0), QColor(255, 255, 0), QColor(127, 255, 0),
                 QColor(0, 255, 0), QColor(0, 255, 127), QColor(0, 255, 255), QColor(0, 127, 255),
                 QColor(0, 0, 255), QColor(127, 0, 255), QColor(255, 0, 255) };

    Style::setIcon(ui->btnSampleEyedrop, "tools/eyedropper", Style::Shape::ToolType);
    ui->btnSampleEyedrop->setCheckable(true);
    connect(ui->btnSampleEyedrop, &QPushButton::clicked, this, &ColorDialog::onEyedropperToggled);

    for (int column = 0; column < 8; ++column) {
        for (int row = 0; row < 2; ++row) {
            auto* cell = new ColorCell(this);
            cell->setAcceptDrops(true);
            cell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            cell->setFixedSize(18, 18);
            cell->setFrameShape(QFrame::StyledPanel);
            cell->setFrameShadow(QFrame::Plain);
            ui->gridLayout->addWidget(cell, row, column);
            cells.push_back(cell);
            connect(cell, &ColorCell::colorSelected, this, &ColorDialog::onColorSelected);
            connect(cell, &ColorCell::activeCell, this, &ColorDialog::onActiveCell);
        }
    }
    loadColors();
    Style::registerStyleResources();
    eyedropCursor = DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15);

    connect(ui->colorPicker, &ColorPicker::newCol, ui->colorLuminancePicker,
            qOverload<int, int>(&ColorLuminancePicker::setColor));
    connect(ui->colorLuminancePicker, &ColorLuminancePicker::newHsv, this, &ColorDialog::setNewHsv);

    for (auto& row : rows) {
        row = new SliderAndSpinBox(this);
        ui->slidersLayout->addWidget(row);
        connect(row, &SliderAndSpinBox::valueChanged, this, &ColorDialog::onColorValueChanged);
    }

    connect(ui->lineEditHex, &QLineEdit::textChanged, this, &ColorDialog::onTextChanged);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->colorLabelLast, &ColorLabel::takeMyColor, this, &ColorDialog::onColorLabelDoubleClick);
    connect(ui->colorLabelPrelast, &ColorLabel::takeMyColor, this, &ColorDialog::onColorLabelDoubleClick);
    adjustSize();

    if (QWidget* popup = popupAncestor())
        popup->setProperty("IgnoreAll", true);

    auto* group = new QActionGroup(&modeMenu);
    group->setExclusive(true);
    const char* names[5] = { "RGB", "Lab", "HSL", "Grayscale", "CMYK" };
    void (ColorDialog::*handlers[5])() = { &ColorDialog::doRGB, &ColorDialog::doLab, &ColorDialog::doHSL,
                                        &ColorDialog::doGray, &ColorDialog::doCMYK };
    for (int i = 0; i < 5; ++i) {
        auto* action = new QAction(QCoreApplication::translate("ColorDialogMenu", names[i]), this);
        action->setCheckable(true);
        group->addAction(action);
        modeMenu.addAction(action);
        connect(action, &QAction::triggered, this, handlers[i]);
        modeActions[std::size_t(i)] = action;
    }
    modeActions[RGB]->setChecked(true);
    setColorModeRGB(true);
    if (QToolButton* button = titleMenuButton())
        button->setMenu(&modeMenu);
}

ColorDialog::~ColorDialog()
{
    if (QWidget* popup = popupAncestor())
        popup->setProperty("IgnoreAll", QVariant());
    saveColors();
    qApp->removeEventFilter(this);
    popHoverCursor();
    if (picking) {
        QApplication::restoreOverrideCursor();
        picking = false;
    }
    if (source && !sourceIdle)
        source->deactivate();
    for (QAction*& action : modeActions) {
        delete action;
        action = nullptr;
    }
}

void ColorDialog::buildForm()
{
    setObjectName(QStringLiteral("ColorDialog"));
    resize(448, 261);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    setWindowTitle(dialogText("ColorDialog"));
    QFont plain = font();
    plain.setStyleStrategy(QFont::NoAntialias);

    Form& f = *ui;
    f.horizontalLayout = new QHBoxLayout(this);
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    f.horizontalLayout->setSpacing(4);
    f.horizontalLayout->setContentsMargins(7, 5, 7, 6);

    auto* verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(-1, 3, -1, 3);
    f.colorPicker = new ColorPicker(this);
    f.colorPicker->setObjectName(QStringLiteral("colorPicker"));
    f.colorPicker->setFixedSize(222, 222);
    f.colorPicker->setFrameShape(QFrame::Panel);
    f.colorPicker->setFrameShadow(QFrame::Sunken);
    verticalLayout_2->addWidget(f.colorPicker, 0, Qt::AlignTop);
    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setSpacing(6);
    f.label_18 = new QLabel(dialogText("Web Colors #"), this);
    f.label_18->setFont(plain);
    f.lineEditHex = new QLineEdit(this);
    f.lineEditHex->setObjectName(QStringLiteral("lineEditHex"));
    f.lineEditHex->setFont(plain);
    f.lineEditHex->setMouseTracking(true);
    f.lineEditHex->setAcceptDrops(false);
    f.lineEditHex->setInputMask(QStringLiteral(">HHHHHH"));
    f.lineEditHex->setPlaceholderText(QString());
    f.lineEditHex->setCursorMoveStyle(Qt::VisualMoveStyle);
    horizontalLayout_2->addWidget(f.label_18, 8);
    horizontalLayout_2->addWidget(f.lineEditHex, 11);
    verticalLayout_2->addLayout(horizontalLayout_2);
    f.horizontalLayout->addLayout(verticalLayout_2);

    f.colorLuminancePicker = new ColorLuminancePicker(this);
    f.colorLuminancePicker->setObjectName(QStringLiteral("colorLuminancePicker"));
    f.colorLuminancePicker->setFixedSize(20, 228);
    f.horizontalLayout->addWidget(f.colorLuminancePicker, 0, Qt::AlignTop);

    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(2, 3, -1, -1);
    auto* horizontalLayout_5 = new QHBoxLayout;
    horizontalLayout_5->setSpacing(6);
    horizontalLayout_5->setContentsMargins(-1, -1, -1, 2);
    ColorLabel** labels[3] = { &f.colorLabel, &f.colorLabelLast, &f.colorLabelPrelast };
    const char* tips[3] = { "Current color", "Previous color", "Before the previous color" };
    const char* names[3] = { "colorLabel", "colorLabelLast", "colorLabelPrelast" };
    for (int i = 0; i < 3; ++i) {
        auto* label = new ColorLabel(this);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setFixedSize(55, 55);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setToolTip(dialogText(tips[i]));
        horizontalLayout_5->addWidget(label);
        *labels[i] = label;
    }
    verticalLayout->addLayout(horizontalLayout_5);

    auto* verticalLayout_6 = new QVBoxLayout;
    verticalLayout_6->setSpacing(6);
    verticalLayout_6->setContentsMargins(-1, -1, -1, 4);
    f.colorWidgets = new QWidget(this);
    f.slidersLayout = new QVBoxLayout(f.colorWidgets);
    f.slidersLayout->setSpacing(6);
    f.slidersLayout->setContentsMargins(0, 6, 0, 0);
    verticalLayout_6->addWidget(f.colorWidgets);
    auto* horizontalLayout_11 = new QHBoxLayout;
    horizontalLayout_11->setSpacing(6);
    horizontalLayout_11->setContentsMargins(-1, 0, -1, -1);
    f.btnSampleEyedrop = new QPushButton(this);
    f.btnSampleEyedrop->setObjectName(QStringLiteral("btnSampleEyedrop"));
    f.btnSampleEyedrop->setMaximumSize(30, 30);
    f.btAddToCustomColors = new QPushButton(dialogText("Add to Custom Colors"), this);
    f.btAddToCustomColors->setObjectName(QStringLiteral("btAddToCustomColors"));
    f.btAddToCustomColors->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    f.btAddToCustomColors->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_11->addWidget(f.btnSampleEyedrop);
    horizontalLayout_11->addWidget(f.btAddToCustomColors);
    verticalLayout_6->addLayout(horizontalLayout_11);
    verticalLayout->addLayout(verticalLayout_6);

    f.label_17 = new QLabel(dialogText("Custom colors"), this);
    f.label_17->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    f.label_17->setFont(plain);
    verticalLayout->addWidget(f.label_17);
    f.gridLayout = new QGridLayout;
    f.gridLayout->setSpacing(6);
    f.gridLayout->setHorizontalSpacing(3);
    f.gridLayout->setVerticalSpacing(6);
    f.gridLayout->setContentsMargins(-1, 3, -1, 7);
    verticalLayout->addLayout(f.gridLayout);
    auto* verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setSpacing(5);
    f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    f.buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout_3->addWidget(f.buttonBox);
    verticalLayout->addLayout(verticalLayout_3);
    f.horizontalLayout->addLayout(verticalLayout);

    connect(f.btAddToCustomColors, &QPushButton::clicked, this, &ColorDialog::on_btAddToCustomColors_clicked);
}

ColorPicker* ColorDialog::colorPicker() const { return ui->colorPicker; }
ColorLuminancePicker* ColorDialog::luminancePicker() const { return ui->colorLuminancePicker; }
QLineEdit* ColorDialog::hexField() const { return ui->lineEditHex; }
QAbstractButton* ColorDialog::eyedropperButton() const { return ui->btnSampleEyedrop; }
QAbstractButton* ColorDialog::addToCustomButton() const { return ui->btAddToCustomColors; }
QDialogButtonBox* ColorDialog::buttonBox() const { return ui->buttonBox; }

ColorLabel* ColorDialog::historyLabel(int i) const
{
    return i == 0 ? ui->colorLabel : i == 1 ? ui->colorLabelLast : ui->colorLabelPrelast;
}

void ColorDialog::loadColors()
{
    const SettingsGroupRW group = kitSettingsGroup(QString::fromLatin1(kGroup));
    ui->colorLabelLast->setColor(fromStored(group.value(QStringLiteral("LastColor"), 0xFFFFFFFFu).toUInt()));
    ui->colorLabelPrelast->setColor(fromStored(group.value(QStringLiteral("PrelastColor"), 0xFFFFFFFFu).toUInt()));
    for (int i = 0; i < CustomCellCount; ++i)
        cells[std::size_t(i)]->setColor(
            fromStored(group.value(QStringLiteral("CustomColors/%1").arg(i), 0xFFFFFFFFu).toUInt()));
}

void ColorDialog::saveColors()
{
    SettingsGroupRW group = kitSettingsGroup(QString::fromLatin1(kGroup));
    if (QDialog::result() == QDialog::Accepted) {
        group.setValue(QStringLiteral("LastColor"), storedRgb(ui->colorLabel->color()));
        group.setValue(QStringLiteral("PrelastColor"), storedRgb(ui->colorLabelLast->color()));
    }
    for (int i = 0; i < CustomCellCount; ++i)
        group.setValue(QStringLiteral("CustomColors/%1").arg(i), storedRgb(cells[std::size_t(i)]->color()));
}

QWidget* ColorDialog::owner() const
{
    QWidget* p = parentWidget();
    if (auto* shadow = qobject_cast<ShadowDialogWidget*>(p))
        return shadow->parentWidget();
    return p;
}

QWidget* ColorDialog::popupAncestor() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<PopupDialog*>(w))
            return w;
    return nullptr;
}

DataStorage::ColorExchange ColorDialog::getColor(const DataStorage::ColorExchange& initial, QWidget* parent,
                                                 const QString& title)
{
    ColorDialog dialog(nullptr, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.setCurrentColor(initial);
    dialog.exec();
    return dialog.result;
}

void ColorDialog::setCurrentColor(const DataStorage::ColorExchange& color)
{
    current = color;
    updateSliders();
    updateHexText();
    updatePickers();
    updateCurrentLabel();
}

void ColorDialog::takeColor(const DataStorage::ColorExchange& color)
{
    setCurrentColor(color);
}

// ---- colour models -------------------------------------------------------------------------------

void ColorDialog::setColorModeRGB(bool checked) { setColorMode(RGB, checked); }
void ColorDialog::setColorModeLAB(bool checked) { setColorMode(LAB, checked); }
void ColorDialog::setColorModeHSL(bool checked) { setColorMode(HSL, checked); }
void ColorDialog::setColorModeGRAY(bool checked) { setColorMode(GRAY, checked); }
void ColorDialog::setColorModeCMYK(bool checked) { setColorMode(CMYK, checked); }
void ColorDialog::doRGB() { setColorModeRGB(true); }
void ColorDialog::doLab() { setColorModeLAB(true); }
void ColorDialog::doHSL() { setColorModeHSL(true); }
void ColorDialog::doGray() { setColorModeGRAY(true); }
void ColorDialog::doCMYK() { setColorModeCMYK(true); }

void ColorDialog::setColorMode(int mode, bool checked)
{
    if (!checked)
        return;
    m_mode = mode;
    writeRows(true);
}

// Writes the rows for the current mode: labels, gradients and ranges as well when switching into
// the mode, which truncates RGB components where a refresh rounds them.
void ColorDialog::writeRows(bool fromSwitch)
{
    struct Row {
        const char* label;
        std::vector<QColor> gradient;
        int minimum, maximum, value;
    };
    std::vector<Row> shown(4);
    std::array<bool, 4> visible { true, true, true, false };
    auto pixel = [this](unsigned mask, float* out) {
        DataStorage::PixelFormat format(mask, int(DataStorage::ElementFloat));
        current.toPixel(format, {}, out);
    };
    auto trunc = [](float v, int scale) { return int(v * float(scale)); };
    float c[5] = {};
    switch (m_mode) {
    case RGB: {
        pixel(kMaskRGB, c);
        auto v = [&](float x) { return fromSwitch ? trunc(x, 255) : roundHalfAway(x * 255.0); };
        shown[0] = { "R", { Qt::black, Qt::red }, 0, 255, v(c[0]) };
        shown[1] = { "G", { Qt::black, Qt::green }, 0, 255, v(c[1]) };
        shown[2] = { "B", { Qt::black, Qt::blue }, 0, 255, v(c[2]) };
        break;
    }
    case LAB:
        pixel(kMaskLab, c);
        shown[0] = { "L", { Qt::black, Qt::white }, 0, 100, roundHalfAway(c[0] * 100.0) };
        shown[1] = { "A", { Qt::green, Qt::magenta }, -128, 127, roundHalfAway(c[1] * 255.0) - 128 };
        shown[2] = { "B", { Qt::blue, Qt::yellow }, -128, 127, roundHalfAway(c[2] * 255.0) - 128 };
        break;
    case HSL: {
        int h = 0, s = 0, l = 0;
        current.toQColor().getHsl(&h, &s, &l);
        h = std::max(h, 0);
        shown[0] = { "H", hueStops, 0, 359, h };
        shown[1] = { "S", { Qt::darkGray, Document::HueToColor(h) }, 0, 100, s * 100 / 255 };
        shown[2] = { "L", { Qt::black, Qt::white }, 0, 100, l * 100 / 255 };
        break;
    }
    case GRAY:
        pixel(kMaskGray, c);
        visible = { false, false, true, false };
        shown[2] = { "L", { Qt::black, Qt::white }, 0, 100, trunc(c[0], 100) };
        break;
    case CMYK:
        pixel(kMaskCMYK, c);
        visible = { true, true, true, true };
        shown[0] = { "C", { Qt::white, Qt::cyan }, 0, 100, trunc(c[0], 100) };
        shown[1] = { "M", { Qt::white, Qt::magenta }, 0, 100, trunc(c[1], 100) };
        shown[2] = { "Y", { Qt::white, Qt::yellow }, 0, 100, trunc(c[2], 100) };
        shown[3] = { "K", { Qt::white, Qt::black }, 0, 100, trunc(c[3], 100) };
        break;
    default:
        return;
    }
    for (int i = 0; i < 4; ++i) {
        SliderAndSpinBox* row = rows[std::size_t(i)];
        const QSignalBlocker blocker(row);
        if (fromSwitch)
            row->setVisible(visible[std::size_t(i)]);
        if (!visible[std::size_t(i)])
            continue;
        const Row& r = shown[std::size_t(i)];
        if (fromSwitch) {
            row->setLabelText(QString::fromLatin1(r.label));
            row->setSliderColors(r.gradient);
            row->setRange(r.minimum, r.maximum);
        }
        row->setValue(r.value);
    }
}

void ColorDialog::onColorValueChanged()
{
    const int r1 = rows[0]->value(), r2 = rows[1]->value(), r3 = rows[2]->value(), r4 = rows[3]->value();
    switch (m_mode) {
    case RGB:
        current = DataStorage::ColorExchange(QColor(r1, r2, r3));
        break;
    case HSL: {
        {
            const QSignalBlocker blocker(rows[1]);
            rows[1]->setSliderColors(QColor(Qt::darkGray), Document::HueToColor(r1));
        }
        const int s = r2 * 255 / 100;
        const int l = r3 * 255 / 100;
        const QColor colour = QColor::fromHsl(r1, s, l);
        current = DataStorage::ColorExchange(colour);
        int h2 = 0, s2 = 0, l2 = 0;
        colour.getHsl(&h2, &s2, &l2);
        if (h2 != r1 || s2 != s || l2 != l)
            qDebug("onColorValueChanged/HSL: (%d,%d,%d) -> RGB -> (%d,%d,%d)\n", r1, s, l, h2, s2, l2);
        break;
    }
    case LAB: {
        const float v[3] = { float(r1) / 100.0f, float(r2 + 128) / 255.0f, float(r3 + 128) / 255.0f };
        current = floatColor(kMaskLab, current, v);
        break;
    }
    case GRAY: {
        const float v[1] = { float(r3) / 100.0f };
        current = floatColor(kMaskGray, current, v);
        break;
    }
    case CMYK: {
        const float v[4] = { float(r1) / 100.0f, float(r2) / 100.0f, float(r3) / 100.0f, float(r4) / 100.0f };
        current = floatColor(kMaskCMYK, current, v);
        break;
    }
    default:
        return;
    }
    if (m_mode == RGB || m_mode == HSL || current.toQColor().isValid()) {
        updateHexText();
        updatePickers();
        updateCurrentLabel();
    }
}

// ---- refreshes -----------------------------------------------------------------------------------

void ColorDialog::updateHexText()
{
    const QSignalBlocker blocker(ui->lineEditHex);
    const QRgb rgb = current.toQColor().rgb() & 0xFFFFFF;
    ui->lineEditHex->setText(QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper());
}

void ColorDialog::updatePickers()
{
    int h = 0, s = 0, v = 0;
    current.toQColor().getHsv(&h, &s, &v);
    const QSignalBlocker a(ui->colorPicker);
    const QSignalBlocker b(ui->colorLuminancePicker);
    ui->colorPicker->setColor(h, s);
    ui->colorLuminancePicker->setColor(h, s, v);
}

void ColorDialog::updateCurrentLabel()
{
    ui->colorLabel->setColor(current);
}

void ColorDialog::onTextChanged(QString text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (ok)
        current = DataStorage::ColorExchange(QColor::fromRgb(QRgb(value)));
    updateSliders();
    updatePickers();
    updateCurrentLabel();
}

void ColorDialog::setNewHsv(int h, int s, int v)
{
    current = DataStorage::ColorExchange(QColor::fromHsv(std::clamp(h, -1, 359), std::clamp(s, 0, 255),
                                                         std::clamp(v, 0, 255)));
    updateSliders();
    updateHexText();
    updateCurrentLabel();
}

void ColorDialog::onColorSelected(Qorva::DataStorage::ColorExchange color)
{
    takeColor(color);
}

void ColorDialog::onColorLabelDoubleClick(Qorva::DataStorage::ColorExchange color)
{
    takeColor(color);
}

void ColorDialog::onActiveCell()
{
    const auto it = std::find(cells.begin(), cells.end(), sender());
    if (it != cells.end())
        nextCustomCell = int(it - cells.begin());
}

void ColorDialog::on_btAddToCustomColors_clicked(bool)
{
    cells[std::size_t(nextCustomCell)]->setColor(current);
    nextCustomCell = (nextCustomCell + 1) % CustomCellCount;
}

// ---- eyedropper ----------------------------------------------------------------------------------

void ColorDialog::onEyedropperToggled(bool checked)
{
    picking = checked;
    if (checked) {
        QApplication::setOverrideCursor(eyedropCursor);
        grabMouse();
    }
}

void ColorDialog::pickScreenColor()
{
    const QPoint pos = QCursor::pos();
    // Without a primary screen the invalid colour is taken, which is opaque black.
    QColor colour;
    bool grabbed = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QImage grab = screen->grabWindow(0, pos.x(), pos.y(), 1, 1).toImage();
        // Where the platform gives no picture of the screen the colour stays as it was.
        grabbed = !grab.isNull();
        if (grabbed)
            colour = grab.pixelColor(0, 0);
    }
    if (grabbed)
        takeColor(DataStorage::ColorExchange(colour.isValid() ? colour : QColor(Qt::black)));
    picking = false;
    QApplication::restoreOverrideCursor();
    ui->btnSampleEyedrop->setChecked(false);
    ui->btnSampleEyedrop->clearFocus();
    releaseMouse();
}

void ColorDialog::pushHoverCursor()
{
    if (hoverCursorSet)
        return;
    QApplication::setOverrideCursor(eyedropCursor);
    hoverCursorSet = true;
}

void ColorDialog::popHoverCursor()
{
    if (!hoverCursorSet)
        return;
    QApplication::restoreOverrideCursor();
    hoverCursorSet = false;
}

bool ColorDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (picking) {
        if (type == QEvent::MouseButtonRelease)
            pickScreenColor();
        return false;
    }
    if (watched->isWindowType() || QApplication::activeModalWidget())
        return false;

    auto* widget = qobject_cast<QWidget*>(watched);
    bool inside = false;
    bool navigator = false;
    for (QObject* o = watched; o; o = o->parent()) {
        if (o == this)
            inside = true;
        if (o->objectName() == QLatin1String("Navigator"))
            navigator = true;
    }
    const bool pass = inside || navigator;
    IColorExchanger* exchanger = widget ? qobject_cast<IColorExchanger*>(widget) : nullptr;

    switch (type) {
    case QEvent::MouseButtonPress: {
        if (pass)
            return false;
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            if (exchanger) {
                const QPoint local = widget->mapFromGlobal(press->globalPos());
                DataStorage::ColorExchange taken;
                if (exchanger->colorAt(local.x(), local.y(), taken))
                    takeColor(taken);
            } else if (source) {
                DataStorage::ColorExchange taken(DataStorage::ColorModelNone);
                source->pick(taken, press->globalPos());
                if (taken.model != DataStorage::ColorModelNone)
                    takeColor(taken);
            }
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
        return !pass;
    case QEvent::HoverEnter:
        if (isModal())
            return false;
        popHoverCursor();
        return !pass && !exchanger;
    case QEvent::HoverLeave:
    case QEvent::HoverMove: {
        if (isModal() || (type == QEvent::HoverLeave && isHidden()))
            return false;
        if (pass) {
            popHoverCursor();
            return false;
        }
        if (exchanger)
            return false;
        const auto* hover = static_cast<QHoverEvent*>(event);
        if (source && widget && source->canPick(widget->mapToGlobal(hover->pos()))) {
            pushHoverCursor();
            return true;
        }
        popHoverCursor();
        return true;
    }
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// ---- showing and ending --------------------------------------------------------------------------

void ColorDialog::showEvent(QShowEvent* e)
{
    if (QWidget* p = owner()) {
        QPoint pos = p->mapToGlobal(QPoint(0, 0)) + QPoint(p->width() / 2, p->height());
        const QRect a = QApplication::desktop()->availableGeometry(p);
        const int w = width();
        const int h = height();
        pos.rx() += std::min(a.right() - pos.x() - w - 2, std::max(a.left() - pos.x() + 2, 0));
        pos.ry() += std::min(a.bottom() - pos.y() - h - 2, std::max(a.top() - pos.y() + 2, 0));
        move(pos);
    }
    if (isModal())
        return;
    setAttribute(Qt::WA_DeleteOnClose);
    if (source && sourceIdle) {
        sourceIdle = false;
        source->activate();
    }
    FileOptionsDialog::showEvent(e);
    e->accept();
}

void ColorDialog::hideEvent(QHideEvent* e)
{
    popHoverCursor();
    if (source && !sourceIdle) {
        sourceIdle = true;
        source->deactivate();
    }
    FileOptionsDialog::hideEvent(e);
}

void ColorDialog::done(int r)
{
    FileOptionsDialog::done(r);
    if (r == QDialog::Accepted) {
        result = current;
        emit colorSelected(result);
    } else {
        result = transparentColorExchange();
    }
    if (QWidget* p = owner()) {
        if (auto* popup = qobject_cast<PopupDialog*>(p->window()))
            QTimer::singleShot(0, popup, &PopupDialog::Activate);
    }
    modelessDialogOpen = false;
}

// ---- the program's hook --------------------------------------------------------------------------

namespace {

void openColorDialog(const DataStorage::ColorExchange& color, QObject* receiver, const QString& title)
{
    const std::shared_ptr<ColorSet> set = ColorSet::instance();
    IColorSource* source = set->dialogHost;
    auto* parent = qobject_cast<QWidget*>(receiver);
    if (!source) {
        ColorDialog dialog(nullptr, parent);
        if (!title.isEmpty())
            dialog.setWindowTitle(title);
        dialog.setCurrentColor(color);
        if (receiver)
            QObject::connect(&dialog, SIGNAL(colorSelected(Qorva::DataStorage::ColorExchange)), receiver,
                             SLOT(onColorSelected(Qorva::DataStorage::ColorExchange)));
        dialog.exec();
        return;
    }
    if (ColorDialog::modelessDialogOpen)
        return;
    ColorDialog::modelessDialogOpen = true;
    auto* dialog = new ColorDialog(source, parent);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    dialog->setCurrentColor(color);
    if (receiver)
        QObject::connect(dialog, SIGNAL(colorSelected(Qorva::DataStorage::ColorExchange)), receiver,
                         SLOT(onColorSelected(Qorva::DataStorage::ColorExchange)));
    dialog->raise();
    dialog->show();
}

} // namespace

void ColorDialog::InstallAsDefault()
{
    colorButtonDialogHook = openColorDialog;
    colorWidgetDialogHook = openColorDialog;
}

} // namespace Qorva::GUI
