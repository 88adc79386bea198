#include "gui/FileOptionsDialog.h"

#include "gui/AlphaBlur.h"
#include "gui/StyleFactory.h"
#include "gui/StyleIcons.h"
#include "gui/StyleOptions.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include "app/Product.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QHoverEvent>
#include <QLayout>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const QLoggingCategory& lcGui()
{
    static const QLoggingCategory category("lib.gui");
    return category;
}

// The family of the interface font, replaced once Roboto is registered.
QByteArray& robotoFamily()
{
    static QByteArray family("Roboto");
    return family;
}

double uiScale()
{
    const double s = Qorva::Style::scale();
    return s > 0.0 ? s : 1.0;
}

int scaled(int k, double s) { return int(k * s); }

} // namespace

QFont getRobotoFont()
{
    QFontDatabase database;
    if (database.styles(QString::fromUtf8(robotoFamily())).isEmpty()) {
        qCDebug(lcGui()) << "getRobotoFont(): registering roboto font";
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Roboto-Regular.ttf"));
        qCDebug(lcGui()) << "getRobotoFont(): add font, id0" << id;
        if (id < 0) {
            const QString fallback = database.font(QStringLiteral("Verdana"), QString(), 10).family();
            if (!fallback.isEmpty()) {
                robotoFamily() = fallback.toUtf8();
                qCDebug(lcGui()) << "getRobotoFont(): fallback, str_Robot set to" << fallback;
            }
        } else {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) {
                qCDebug(lcGui()) << "getRobotoFont(): family" << families.first();
                robotoFamily() = families.first().toUtf8();
                qCDebug(lcGui()) << "getRobotoFont(): str_Robot set to" << families.first();
            }
        }
    }
    return QFont(QString::fromUtf8(robotoFamily()));
}

namespace Qorva::GUI {

// ---- shadow window ------------------------------------------------------------------------------

ShadowDialogWidget::ShadowDialogWidget(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("JustShadow"));
    setContentsMargins(blurRadius - shadowOffset + 3, blurRadius - shadowOffset + 3, blurRadius + shadowOffset + 3,
                       blurRadius + shadowOffset + 3);
}

void ShadowDialogWidget::renderCache()
{
    const QSize dialogSize = dialog->size();
    // The dialog's rounded outline as a 1-bit mask.
    QBitmap outline(dialogSize);
    outline.fill(Qt::color0);
    {
        QPainter painter(&outline);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const double radius = 8.0 * uiScale();
        path.addRoundedRect(QRectF(0.5, 0.5, dialogSize.width() - 1, dialogSize.height() - 1), radius, radius);
        painter.fillPath(path, Qt::color1);
    }
    QRegion region(outline);
    if (region.isEmpty())
        region = dialog->mask().united(dialog->childrenRegion());

    const int alignedWidth = (width() + 3) & ~3;
    QImage image(alignedWidth, height(), QImage::Format_Alpha8);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        const QPoint shift(contentsMargins().left() + shadowOffset, contentsMargins().top() + shadowOffset);
        for (const QRect& r : region) {
            if (r.isValid())
                painter.fillRect(r.translated(shift), QColor(0, 0, 0, 96));
        }
    }
    blurAlpha(image.bits(), image.bytesPerLine(), image.height(), blurRadius);
    cache = QPixmap::fromImage(image);
}

void ShadowDialogWidget::paintEvent(QPaintEvent*)
{
    if (!dialog)
        return;
    if (cache.isNull())
        renderCache();
    QPainter painter(this);
    painter.drawPixmap(0, 0, cache);

    DialogShadowOption option;
    option.initFrom(this);
    option.dialogRect = QRectF(0, 0, dialog->width(), dialog->height());
    option.dialogPalette = dialog->palette();
    style()->drawPrimitive(Style::pe(Style::PE_RoundedWidgetPanel), &option, &painter, this);
}

void ShadowDialogWidget::resizeEvent(QResizeEvent* event)
{
    cache = QPixmap();
    QWidget::resizeEvent(event);
}

void ShadowDialogWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        cache = QPixmap();
    QWidget::changeEvent(event);
}

// ---- dialog -------------------------------------------------------------------------------------

namespace {

QToolButton* titleButton(QWidget* dialog, const char* icon)
{
    auto* button = new QToolButton(dialog);
    button->setFocusPolicy(Qt::NoFocus);
    Style::setIcon(button, icon, Style::Shape::None, QSize(16, 16));
    return button;
}

} // namespace

FileOptionsDialog::FileOptionsDialog(QWidget* parent, int flags, Qt::WindowFlags windowFlags)
    : QDialog(new ShadowDialogWidget(parent), windowFlags | Qt::Dialog | Qt::FramelessWindowHint), titleFlags(flags)
{
    companionWidget = shadow();
    if (companionWidget)
        companionWidget->dialog = this;
    if (parent) {
        parent->setAutoFillBackground(false);
        parent->update();
    }
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(1, 1, 1, 1);

    if (titleFlags & CloseButton) {
        closeButton = titleButton(this, "skin/top-icon-closew");
        connect(closeButton, &QToolButton::clicked, this, &FileOptionsDialog::closeWindow);
    }
    if (titleFlags & MenuButton) {
        menuButton = titleButton(this, "skin/menuFO");
        menuButton->setAutoRaise(true);
        menuButton->setVisible(true);
        connect(menuButton, &QToolButton::clicked, this, &FileOptionsDialog::buttonMenuClick);
    }
    if (titleFlags & MaximizeButton) {
        maximizeButton = titleButton(this, "skin/top-icon-maxw");
        connect(maximizeButton, &QToolButton::clicked, this, &FileOptionsDialog::maximizeWindow);
    }
    if (titleFlags & AppIcon) {
        const QString pattern = QStringLiteral(":/appicon/Resources/") + productName() + QStringLiteral("_%1x%1.png");
        for (int size : { 16, 24, 32, 48, 64, 96, 128, 256 }) {
            const QString file = pattern.arg(size).remove(QLatin1Char(' '));
            if (!QFile::exists(file))
                break;
            appIcon.addFile(file, QSize(size, size), QIcon::Normal, QIcon::Off);
        }
    }
}

FileOptionsDialog::~FileOptionsDialog()
{
    ShadowDialogWidget* companion = shadow();
    if (!companion) {
        // Moved out of its shadow window: that window is nobody's child now, so it goes here
        // (unless it is the parent after all, now taking this dialog with it as it goes).
        if (companionWidget && parent() != companionWidget.data()) {
            companionWidget->dialog = nullptr;
            delete companionWidget.data();
        }
        return;
    }
    companion->dialog = nullptr;
    setParent(companion->parentWidget(), windowFlags());
    companion->setParent(nullptr, Qt::WindowFlags());
    companion->deleteLater();
}

ShadowDialogWidget* FileOptionsDialog::shadow() const { return qobject_cast<ShadowDialogWidget*>(parent()); }

void FileOptionsDialog::placeShadow(const QPoint& pos, const QSize& size)
{
    ShadowDialogWidget* companion = shadow();
    if (!companion)
        return;
    const QMargins m = companion->contentsMargins();
    companion->setGeometry(QRect(QPoint(pos.x() - m.left(), pos.y() - m.top()),
                                 QPoint(pos.x() + size.width() - 1 + m.right(), pos.y() + size.height() - 1 + m.bottom())));
}

void FileOptionsDialog::placeTitleButtons(int w)
{
    const double s = uiScale();
    auto place = [&](QToolButton* button, int k) {
        if (button)
            button->setGeometry(w - scaled(k, s), scaled(6, s), scaled(16, s), scaled(16, s));
    };
    place(closeButton, 24);
    const int maximizeK = closeButton ? 48 : 24;
    place(maximizeButton, maximizeK);
    place(menuButton, maximizeButton ? maximizeK + 24 : (closeButton ? 48 : 24));
}

void FileOptionsDialog::maximizeWindow()
{
    if (!maximized) {
        maximized = true;
        restoreGeometry = QRect(pos(), size());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        setGeometry(area.adjusted(3, 3, -3, -3));
        if (maximizeButton)
            Style::setIcon(maximizeButton, "skin/top-icon-restoresize", Style::Shape::None, QSize(16, 16));
        return;
    }
    maximized = false;
    if (restoreGeometry.isValid()) {
        setGeometry(restoreGeometry);
        if (maximizeButton)
            Style::setIcon(maximizeButton, "skin/top-icon-maxw", Style::Shape::None, QSize(16, 16));
    }
}

void FileOptionsDialog::closeWindow() { close(); }

void FileOptionsDialog::buttonMenuClick()
{
    if (!menuButton || !menuButton->menu())
        return;
    QMenu* menu = menuButton->menu();
    const QPoint at = menuButton->mapToGlobal(QPoint(0, menuButton->height()));
    menu->setGeometry(QRect(at, menu->sizeHint()));
    menu->popup(at);
}

bool FileOptionsDialog::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        if (resizing)
            return e->isAccepted();
        return hitTest(static_cast<QHoverEvent*>(e)->pos());
    case QEvent::Hide:
        // A dialog that is kept while hidden takes its shadow away with it.
        if (ShadowDialogWidget* companion = shadow())
            companion->hide();
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

bool FileOptionsDialog::hitTest(const QPoint& p)
{
    const QRect c = contentsRect();
    if (!(titleFlags & Resizable) || !c.contains(p)) {
        setCursor(Qt::ArrowCursor);
        resizeRegion = 0;
        return false;
    }
    const int b = qRound(8 * uiScale());
    const int x = p.x() - c.left();
    const int y = p.y() - c.top();
    const int w = c.width();
    const int h = c.height();
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    struct Region { bool hit; int code; Qt::CursorShape cursor; };
    const Region regions[] = {
        { in(x, 0, 9) && in(y, b, h - 1 - b), 1, Qt::SizeHorCursor },
        { in(x, b, w - 1 - b) && in(y, 0, 9), 2, Qt::SizeVerCursor },
        { in(x, w - 10, w - 1) && in(y, b, h - 1 - b), 3, Qt::SizeHorCursor },
        { in(x, b, w - 1 - b) && in(y, h - 10, h - 1), 4, Qt::SizeVerCursor },
        { in(x, 0, b - 1) && in(y, 0, b - 1), 5, Qt::SizeFDiagCursor },
        { in(x, w - b, w - 1) && in(y, 0, b - 1), 6, Qt::SizeBDiagCursor },
        { in(x, 0, b - 1) && in(y, h - b, h - 1), 7, Qt::SizeBDiagCursor },
        { in(x, w - b, w - 1) && in(y, h - b, h - 1), 8, Qt::SizeFDiagCursor },
    };
    for (const Region& r : regions) {
        if (r.hit) {
            setCursor(r.cursor);
            resizeRegion = r.code;
            return true;
        }
    }
    setCursor(Qt::ArrowCursor);
    resizeRegion = 0;
    return false;
}

void FileOptionsDialog::resizeTo(QPoint g)
{
    const QSize minimum = minimumSize();
    const QSize maximum = maximumSize();
    const int x = this->x();
    const int y = this->y();
    const int w = width();
    const int h = height();
    const int dx = g.x() - lastGlobalPos.x();
    const int dy = g.y() - lastGlobalPos.y();
    const bool left = resizeRegion == 1 || resizeRegion == 5 || resizeRegion == 7;
    const bool right = resizeRegion == 3 || resizeRegion == 6 || resizeRegion == 8;
    const bool top = resizeRegion == 2 || resizeRegion == 5 || resizeRegion == 6;
    const bool bottom = resizeRegion == 4 || resizeRegion == 7 || resizeRegion == 8;
    int nx = x, ny = y, nw = w, nh = h, cx = 0, cy = 0;
    if (left) {
        nw = std::clamp(w - dx, minimum.width(), maximum.width());
        nx = x + w - 1 - nw + 1;
        cx = (w - dx) - nw;
    } else if (right) {
        nw = std::clamp(w + dx, minimum.width(), maximum.width());
        cx = nw - (w + dx);
    }
    if (top) {
        nh = std::clamp(h - dy, minimum.height(), maximum.height());
        ny = y + h - 1 - nh + 1;
        cy = (h - dy) - nh;
    } else if (bottom) {
        nh = std::clamp(h + dy, minimum.height(), maximum.height());
        cy = nh - (h + dy);
    }
    if (cx != 0 || cy != 0) {
        g += QPoint(cx, cy);
        QCursor::setPos(g);
    }
    setGeometry(nx, ny, nw, nh);
    lastGlobalPos = g;
}

void FileOptionsDialog::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (hitTest(e->pos())) {
            resizing = true;
            lastGlobalPos = e->globalPos();
        } else if (!resizing && (titleFlags & Movable)) {
            pressPos = e->pos();
            setCursor(Qt::ArrowCursor);
        }
    }
    QDialog::mousePressEvent(e);
}

void FileOptionsDialog::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        if (resizing && (titleFlags & Resizable))
            resizeTo(e->globalPos());
        else if (titleFlags & Movable)
            setGeometry(QRect(pos() + (e->pos() - pressPos), size()));
    }
    QDialog::mouseMoveEvent(e);
}

void FileOptionsDialog::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        resizing = false;
        setCursor(Qt::ArrowCursor);
    }
    QDialog::mouseReleaseEvent(e);
}

void FileOptionsDialog::paintEvent(QPaintEvent*)
{
    const double s = uiScale();
    const int w = width();
    const int h = height();
    const int band = scaled(BandHeight, s);
    const QColor border = Style::extendedColor("FloatingDockFrameColor", QColor());
    QColor bandColour = Style::extendedColor("WindowBase", QColor());
    QColor bodyColour = bandColour;
    if (Style::isDarkShadow()) {
        bandColour = Style::extendedColor("TabBackgroundColor", QColor());
        bodyColour = Style::extendedColor("TabRealBackgroundColor", QColor());
    }

    QPainter painter(this);
    const double t = h > 0 ? double(band) / h : 0.0;
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, bandColour);
    gradient.setColorAt(std::clamp(t - 0.001, 0.0, 1.0), bandColour);
    gradient.setColorAt(std::clamp(t + 0.001, 0.0, 1.0), bodyColour);
    gradient.setColorAt(1, bodyColour);

    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    const int radius = qRound(8 * s);
    path.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius, Qt::AbsoluteSize);
    painter.fillPath(path, gradient);
    painter.strokePath(path, QPen(border, 1));
    painter.setRenderHint(QPainter::Antialiasing, antialiased);

    int iconX = 0;
    int iconWidth = scaled(8, s);
    if (titleFlags & AppIcon) {
        iconX = scaled(8, s);
        iconWidth = scaled(21, s);
        const QRect box(iconX, (band - iconWidth) / 2, iconWidth, iconWidth);
        appIcon.paint(&painter, box, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    if (titleFlags & TitleText) {
        QFont font = QApplication::font();
        font.setWeight(75);
        painter.setFont(font);
        painter.setPen(Style::extendedColor("WindowTitle", QColor()));
        const QFontMetrics metrics(font);
        const QString title = metrics.elidedText(windowTitle(), Qt::ElideRight, int(w - 2 * iconWidth - scaled(8, s)));
        const int baseline = (band - metrics.height()) / 2 + 1 + metrics.ascent();
        painter.drawText(iconX + iconWidth + scaled(4, s), baseline, title);
        font.setWeight(50);
        painter.setFont(font);
    }
    if (titleFlags & SeparatorMask) {
        painter.setPen(Style::extendedColor("TabBorder", QColor()));
        painter.drawLine(0, band - 1, w - 1, band - 1);
    }
}

void FileOptionsDialog::moveEvent(QMoveEvent* e)
{
    placeShadow(e->pos(), size());
    QDialog::moveEvent(e);
}

void FileOptionsDialog::resizeEvent(QResizeEvent* e)
{
    placeShadow(pos(), e->size());
    QDialog::resizeEvent(e);
    placeTitleButtons(e->size().width());
}

void FileOptionsDialog::showEvent(QShowEvent* e)
{
    if (ShadowDialogWidget* companion = shadow()) {
        companion->show();
        QTimer::singleShot(0, this, [this] { placeShadow(pos(), size()); });
    }
    centreOnShow();
    QDialog::showEvent(e);
}

void FileOptionsDialog::centreOnShow()
{
    QWidget* candidate = nullptr;
    int largestWidth = 0;
    int largestHeight = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible())
            continue;
        if (window->width() > largestWidth || window->height() > largestHeight)
            candidate = window;
        largestWidth = std::max(largestWidth, window->width());
        largestHeight = std::max(largestHeight, window->height());
    }
    if (!candidate || candidate->objectName() == QLatin1String("JustShadow")) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        return;
    }
    const QPoint corner = candidate->mapToGlobal(QPoint(0, 0));
    move(corner + QPoint(qRound((candidate->width() - width()) * 0.5), qRound((candidate->height() - height()) * 0.5)));
}

// ---- shared helpers -----------------------------------------------------------------------------

void AddTitleBarMargin(QLayout* layout, int flags)
{
    if (!layout || !(flags & FileOptionsDialog::MarginMask))
        return;
    QMargins margins = layout->contentsMargins();
    margins.setTop(margins.top() + FileOptionsDialog::BandHeight);
    layout->setContentsMargins(margins);
}

void ApplyAppIcon(QWidget* widget)
{
    if (widget)
        widget->setWindowIcon(QApplication::windowIcon());
}

QPixmap LoadPngPixmap(const QString& name)
{
    QPixmap pixmap(QStringLiteral(":/png/Resources/") + name);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/png/") + name);
    return pixmap;
}

QIcon LoadStateIcon(const QString& baseName)
{
    struct StateFile { const char* suffix; QIcon::Mode mode; QIcon::State state; };
    static const StateFile files[] = {
        { "-normal.png", QIcon::Normal, QIcon::Off },
        { "-pressed.png", QIcon::Normal, QIcon::On },
        { "-pressed.png", QIcon::Active, QIcon::On },
        { "-hot.png", QIcon::Active, QIcon::Off },
        { "-disabled.png", QIcon::Disabled, QIcon::Off },
        { "-pressed-disabled.png", QIcon::Disabled, QIcon::On },
    };
    QIcon icon;
    for (const StateFile& f : files) {
        const QPixmap pixmap = LoadPngPixmap(baseName + QLatin1String(f.suffix));
        if (!pixmap.isNull())
            icon.addPixmap(pixmap, f.mode, f.state);
    }
    return icon;
}

void PaintSoftShadow(QPainter* painter, const QRect& r, int extent, int depth, double opacity)
{
    if (!painter)
        return;
    QColor colours[4] = { Qt::black, Qt::black, Qt::black, Qt::black };
    colours[0].setAlphaF(opacity);
    colours[1].setAlphaF(0.9 * opacity);
    colours[2].setAlphaF(0.1 * opacity);
    colours[3].setAlphaF(0);
    const int size = extent + depth;
    if (size <= 0)
        return;
    const int inset = extent / 2 + 2;
    const double g = double(depth) / size;

    auto radial = [&](const QPointF& centre) {
        QRadialGradient gradient(centre, size, centre);
        gradient.setColorAt(0, colours[0]);
        gradient.setColorAt(g, colours[0]);
        gradient.setColorAt(g + 0.2 * (1 - g), colours[1]);
        gradient.setColorAt(g + 0.8 * (1 - g), colours[2]);
        gradient.setColorAt(1, colours[3]);
        return gradient;
    };
    auto linear = [&](const QPointF& from, const QPointF& to) {
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, colours[0]);
        gradient.setColorAt(0.2, colours[1]);
        gradient.setColorAt(0.8, colours[2]);
        gradient.setColorAt(1, colours[3]);
        return gradient;
    };

    const QRect topRight(r.right() + 1 - depth, r.top() + inset, size, size);
    painter->fillRect(topRight, radial(topRight.bottomLeft() + QPointF(0, 1)));
    const QRect bottomRight(r.right() + 1 - depth, r.bottom() + 1 - depth, size, size);
    painter->fillRect(bottomRight, radial(bottomRight.topLeft()));
    const QRect bottomLeft(r.left() + inset, r.bottom() + 1 - depth, size, size);
    painter->fillRect(bottomLeft, radial(bottomLeft.topRight() + QPointF(1, 0)));

    const QRect below(QPoint(r.left() + inset + size, r.bottom() + 1), QPoint(r.right() - depth, r.bottom() + 1 + extent));
    if (below.isValid())
        painter->fillRect(below, linear(QPointF(0, below.top()), QPointF(0, below.bottom() + 1)));
    const QRect beside(QPoint(r.right() + 1, r.top() + inset + size), QPoint(r.right() + 1 + extent, r.bottom() - depth));
    if (beside.isValid())
        painter->fillRect(beside, linear(QPointF(beside.left(), 0), QPointF(beside.right() + 1, 0)));
}

} // namespace Qorva::GUI
