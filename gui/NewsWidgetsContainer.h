#pragma once
// The news panel: the items, oldest first, in a scroll area; showing it marks them all read.
#include "gui/NewsContainer.h"

#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace Qorva::GUI {

class NewsWidgetsContainer : public QWidget
{
    Q_OBJECT

public:
    NewsWidgetsContainer(std::shared_ptr<NewsContainer> container, QWidget* parent = nullptr);

public slots:
    void updateView();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    std::shared_ptr<NewsContainer> container;
    QScrollArea* scrollArea = nullptr;
    QVBoxLayout* outerLayout = nullptr;
    QWidget* inner = nullptr;
    QVBoxLayout* innerLayout = nullptr;
    bool updating = false;
};

} // namespace Qorva::GUI
