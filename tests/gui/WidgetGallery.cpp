// Renders every gallery page in one offered look at two scales:
//   gui_widget_gallery <look> <output folder>
// and writes <look>_<scale>_<page>.png files there.
#include "WidgetGallery.h"

#include "gui/QorvaStyle.h"
#include "gui/StyleFactory.h"
#include "gui/StyleScale.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace Gallery {

Panel::Panel(int width)
{
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
}

void Panel::addRow(const QString& caption, QWidget* widget)
{
    auto* label = new QLabel(caption, this);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    layout()->addWidget(label);
    widget->setParent(this);
    layout()->addWidget(widget);
}

} // namespace Gallery

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <look> <output folder>\n", argv[0]);
        return 2;
    }
    const QString look = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[2]);
        return 1;
    }

    std::vector<Gallery::Page> pages;
    Gallery::addValueControlPages(pages);
    Gallery::addDialogPages(pages);
    Gallery::addColorControlPages(pages);

    int written = 0;
    for (double scale : { 1.0, 1.5 }) {
        QStyle* style = Qorva::Style::createStyle(look);
        if (!style || style->objectName() != look) {
            std::fprintf(stderr, "look %s is not offered\n", argv[1]);
            return 1;
        }
        QApplication::setStyle(style);
        if (auto* qorva = qobject_cast<Qorva::Style::QorvaStyle*>(style))
            qorva->setScaleFactor(scale);
        QApplication::setPalette(style->standardPalette());
        Qorva::Style::scaleWidgetFont(qApp);
        for (const Gallery::Page& page : pages) {
            std::unique_ptr<QWidget> panel(page.build());
            panel->setAutoFillBackground(true);
            panel->adjustSize();
            // Rendered without being shown: grab lays the panel out and sends it its resize
            // events, and no window takes the focus (no text cursor in the pictures).
            QCoreApplication::processEvents();
            const QString file = out.filePath(QString("%1_%2_%3.png").arg(look).arg(scale).arg(page.name));
            if (!panel->grab().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d pictures in %s\n", written, argv[2]);
    return 0;
}
