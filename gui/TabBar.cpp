#include "gui/TabBar.h"

#include "gui/IntAnimation.h"
#include "gui/StyleFactory.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyleOptionTab>

#include <algorithm>

namespace Qorva::GUI {

TabBar::TabBar(QWidget* parent) : QTabBar(parent)
{
    connect(this, &QTabBar::tabMoved, this, &TabBar::onTabMoved);
    connect(this, &QTabBar::currentChanged, this, &TabBar::onCurrentChanged);
    connect(this, &QTabBar::tabCloseRequested, this, &TabBar::tabCloseClicked);
}

TabBar::~TabBar()
{
    if (blinkObject)
        blinkObject->disconnect(this);
}

void TabBar::tabInserted(int index)
{
    records.insert(std::clamp(index, 0, int(records.size())), TabRecord());
    if (blink >= index)
        ++blink;
    QTabBar::tabInserted(index);
}

void TabBar::tabRemoved(int index)
{
    if (index >= 0 && index < records.size())
        records.remove(index);
    if (blink == index) {
        blink = -1;
        setProperty("ActiveTabColor", QVariant());
    } else if (blink > index) {
        --blink;
    }
    QTabBar::tabRemoved(index);
}

void TabBar::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextMenuClicked(event->pos());
    event->accept();
}

void TabBar::setTabMovie(int index, Movie* movie)
{
    if (index < 0 || index >= records.size())
        return;
    records[index].movie = movie;
    if (movie)
        connect(movie, &QMovie::frameChanged, this, &TabBar::onNextAnimationFrame, Qt::UniqueConnection);
}

Movie* TabBar::tabMovie(int index) const
{
    return index >= 0 && index < records.size() ? records[index].movie.data() : nullptr;
}

BlinkColor* TabBar::blinkAnimation() const { return qobject_cast<BlinkColor*>(blinkObject.data()); }

void TabBar::startBlink(int index, const QColor& colour, int blinks, int period)
{
    if (blinkObject)
        On_BlickColorFinished();
    if (index < 0 || index >= count())
        return;
    const QColor from = Style::extendedColor("ActiveTabHeaderColor", palette().color(QPalette::Window));
    auto* animation = new BlinkColor(from, colour, blinks, period, this);
    blink = index;
    blinkObject = animation;
    connect(animation, &BlinkColor::valueChanged, this, &TabBar::On_BlickColorChanged);
    connect(animation, &BlinkColor::finished, this, &TabBar::On_BlickColorFinished);
    animation->start();
}

void TabBar::onNextAnimationFrame()
{
    auto* movie = qobject_cast<Movie*>(sender());
    if (!movie)
        return;
    const QIcon icon(movie->currentPixmap());
    if (icon.isNull())
        return;
    for (int i = 0; i < records.size(); ++i) {
        if (records[i].movie == movie)
            setTabIcon(i, icon);
    }
}

void TabBar::onTabMoved(int from, int to)
{
    if (from == to)
        return;
    if (from >= 0 && from < records.size() && to >= 0 && to < records.size())
        records.move(from, to);
    if (from == blink)
        blink = to;
    else if (to == blink)
        blink = from;
}

void TabBar::_q_closeTab()
{
    QObject* button = sender();
    if (!button)
        return;
    for (int i = 0; i < count(); ++i) {
        if (tabButton(i, QTabBar::RightSide) == button || tabButton(i, QTabBar::LeftSide) == button) {
            emit tabCloseRequested(i);
            return;
        }
    }
}

void TabBar::onCurrentChanged(int)
{
    QResizeEvent relayout(size(), size());
    QTabBar::resizeEvent(&relayout);
}

QSize TabBar::tabSizeHint(int index) const { return tabSizeHint(index, tabText(index), tabIcon(index)); }

QSize TabBar::tabSizeHint(int index, QString text, QIcon icon) const
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    option.text = text;
    QSize iconSize = option.iconSize;
    if (icon.isNull())
        iconSize.setWidth(0);
    const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this) / 2;
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);

    QFont font = this->font();
    const bool triangular = shape() >= QTabBar::TriangularNorth && shape() <= QTabBar::TriangularEast;
    if (Style::isModern() || (triangular && index == currentIndex()))
        font.setWeight(75);
    const QFontMetrics metrics(font);

    const double s = Style::scale() > 0 ? Style::scale() : 1.0;
    const int p = int(s * 4);
    const bool vertical = shape() == QTabBar::RoundedWest || shape() == QTabBar::RoundedEast
                          || shape() == QTabBar::TriangularWest || shape() == QTabBar::TriangularEast;
    auto along = [vertical](const QSize& size) { return vertical ? size.height() : size.width(); };

    int left = p;
    if (!option.leftButtonSize.isEmpty())
        left = along(option.leftButtonSize) + 2 * p;
    int right = p;
    if (!option.rightButtonSize.isEmpty())
        right = along(option.rightButtonSize) + 2 * p;
    if (!option.icon.isNull())
        left += along(iconSize) + p;
    left = std::max(left, hspace);
    right = std::max(right, hspace);

    int extent = vspace + metrics.height();
    if (!option.icon.isNull())
        extent = std::max(extent, vertical ? iconSize.width() : iconSize.height());
    const int length = left + right + metrics.horizontalAdvance(text, Qt::TextShowMnemonic);

    QSize content;
    if (vertical) {
        const int wider = std::max(option.leftButtonSize.width(), option.rightButtonSize.width());
        content = QSize(std::max(extent, wider), length);
    } else {
        const int taller = std::max(option.leftButtonSize.height(), option.rightButtonSize.height());
        content = QSize(length, std::max(extent, taller));
    }
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this);
}

void TabBar::On_BlickColorChanged(QColor value)
{
    if (!isVisible())
        return;
    if (currentIndex() == blink) {
        setProperty("ActiveTabColor", value);
        update(tabRect(blink));
    } else {
        setProperty("ActiveTabColor", QVariant());
    }
}

void TabBar::On_BlickColorFinished()
{
    if (!blinkObject)
        return;
    if (blink != -1) {
        setProperty("ActiveTabColor", QVariant());
        blink = -1;
    }
    QObject* animation = blinkObject.data();
    const bool fromAnimation = sender() == animation;
    animation->disconnect(this);
    animation->deleteLater();
    blinkObject.clear();
    if (!fromAnimation)
        update();
}

TabWidget::TabWidget(QWidget* parent) : QTabWidget(parent), tabs(new TabBar(this))
{
    setTabBar(tabs);
    connect(tabs, &TabBar::contextMenuClicked, this, &TabWidget::contextMenuClicked);
    connect(tabs, &TabBar::tabCloseClicked, this, &TabWidget::tabCloseClicked);
}

bool TabWidget::dragableTabs() const { return tabs->property("dragableTabs").toBool(); }

void TabWidget::setDragableTabs(bool on) { tabs->setProperty("dragableTabs", on); }

} // namespace Qorva::GUI
