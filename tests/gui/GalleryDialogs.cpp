// Gallery pages of the dialog frame and the containers: the message box and the quit question
// with their shadows, a popup panel, roll-up boxes and bars, and a tab bar with a blinking tab.
#include "WidgetGallery.h"

#include "gui/FileOptionsDialog.h"
#include "gui/PopupDialog.h"
#include "gui/QorvaMessageBox.h"
#include "gui/RollupBar.h"
#include "gui/TabBar.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qorva::GUI;

namespace Gallery {

namespace {

// The dialog over its shadow, on a neutral ground, as a picture.
QPixmap framedPicture(QDialog* dialog)
{
    auto* shadow = qobject_cast<ShadowDialogWidget*>(dialog->parent());
    const QPixmap body = dialog->grab();
    const QPixmap shade = shadow ? shadow->grab() : QPixmap();
    const QSize size = shadow ? shade.size() : body.size();
    QPixmap picture(size + QSize(16, 16));
    picture.fill(QColor(128, 128, 128));
    QPainter painter(&picture);
    if (shadow)
        painter.drawPixmap(8, 8, shade);
    const QPoint at = shadow ? QPoint(8 + shadow->contentsMargins().left(), 8 + shadow->contentsMargins().top()) : QPoint(8, 8);
    painter.drawPixmap(at, body);
    return picture;
}

QWidget* pictureOf(const QPixmap& picture)
{
    auto* label = new QLabel;
    label->setPixmap(picture);
    label->setFixedSize(picture.size());
    return label;
}

// Runs a modal question and takes its picture as soon as it shows, then closes it.
QWidget* modalPicture(const std::function<void()>& ask)
{
    QPixmap picture;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        picture = framedPicture(dialog);
        dialog->reject();
    });
    poll.start();
    ask();
    return pictureOf(picture);
}

QWidget* messageBox()
{
    return modalPicture([] {
        QorvaMessageBox::warning(nullptr, "Save image", "The file photo.jpg could not be written: the disk is full.",
                                 QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    });
}

QWidget* quitQuestion()
{
    return modalPicture([] { ShowQuitDialog(nullptr, "photo.jpg"); });
}

QWidget* popup()
{
    PopupDialog panel;
    auto* layout = new QVBoxLayout(&panel);
    layout->addWidget(new QLabel("Opacity"));
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(60);
    layout->addWidget(slider);
    panel.resize(200, 80);
    QPixmap picture(panel.size() + QSize(16, 16));
    picture.fill(QColor(128, 128, 128));
    QPainter painter(&picture);
    painter.drawPixmap(8, 8, panel.grab());
    painter.end();
    return pictureOf(picture);
}

QWidget* rollups()
{
    auto* panel = new Panel(320);
    auto* open = panel->add("RollupBox rolled out", new RollupBox);
    open->setText("Navigator");
    auto* content = new QLabel("The navigator's picture", open);
    content->setMinimumHeight(60);
    content->setAlignment(Qt::AlignCenter);
    QCoreApplication::processEvents();
    open->doExpand(true, false);
    auto* closed = panel->add("RollupBox rolled up", new RollupBox);
    closed->setText("Histogram");

    auto* barContent = new QLabel("Top bar content");
    barContent->setMinimumHeight(30);
    panel->add("RollupBar rolled out (top)", new RollupBar(nullptr, 4, barContent));
    auto* rolled = panel->add("RollupBar rolled up (top)", new RollupBar(nullptr, 4, new QLabel("hidden")));
    rolled->setExpanded(false);
    return panel;
}

QWidget* tabs()
{
    auto* panel = new Panel(320);
    auto* widget = panel->add("TabWidget", new TabWidget);
    for (const char* name : { "Denoise", "Sharpen", "Presets" })
        widget->addTab(new QLabel(QString("%1 settings").arg(name)), name);
    widget->setMinimumHeight(90);
    auto* bar = panel->add("TabBar, current tab blinking", new TabBar);
    for (const char* name : { "Before", "After", "Split" })
        bar->addTab(name);
    bar->setCurrentIndex(1);
    // The colour a blink gives the current tab at its height.
    bar->setProperty("ActiveTabColor", QColor(0, 116, 214));
    return panel;
}

} // namespace

void addDialogPages(std::vector<Page>& pages)
{
    pages.push_back({ "message_box", messageBox });
    pages.push_back({ "quit_question", quitQuestion });
    pages.push_back({ "popup", popup });
    pages.push_back({ "rollups", rollups });
    pages.push_back({ "tab_bar", tabs });
}

} // namespace Gallery
