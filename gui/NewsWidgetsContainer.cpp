#include "gui/NewsWidgetsContainer.h"

#include "app/QorvaApplication.h"
#include "gui/NewsItem.h"
#include "gui/NewsStyle_p.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Qorva::GUI {

NewsWidgetsContainer::NewsWidgetsContainer(std::shared_ptr<NewsContainer> news, QWidget* parent)
    : QWidget(parent), container(std::move(news))
{
    setContentsMargins(0, 0, 2, 2);
    outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(0, 0, 0, 1);
    scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    outerLayout->addWidget(scrollArea);
    inner = new QWidget;
    innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(6, 6, 6, 6);
    innerLayout->setSpacing(12);
    scrollArea->setWidget(inner);
    if (QorvaApplication* app = QorvaApplication::instance())
        connect(app, &QorvaApplication::styleChanged, this, &NewsWidgetsContainer::updateView);
    connect(container.get(), &NewsContainer::newsChanged, this, &NewsWidgetsContainer::updateView);
}

void NewsWidgetsContainer::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    updateView();
}

void NewsWidgetsContainer::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::StyleChange)
        updateView();
}

void NewsWidgetsContainer::updateView()
{
    // Marking read announces the change, which calls this again: the outer call rebuilds.
    if (updating)
        return;
    updating = true;
    if (isVisible())
        container->markAll(true);
    updating = false;

    std::vector<std::shared_ptr<Notification>> shown;
    for (const auto& [key, item] : container->items) {
        if (item)
            shown.push_back(item);
    }
    if (shown.empty())
        return;
    while (QLayoutItem* old = innerLayout->takeAt(0)) {
        if (QWidget* w = old->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete old;
    }
    for (const auto& item : shown)
        innerLayout->addWidget(new NewsItem(item, inner));
    if (NewsStyle::isModern()) {
        QPalette p = inner->palette();
        if (!NewsStyle::productUsesDarkLook())
            p.setColor(QPalette::Window, p.color(QPalette::Base));
        inner->setPalette(p);
    }
    scrollArea->setWidget(inner);
    outerLayout->activate();
}

} // namespace Qorva::GUI
