// Galleries: the offered looks at two scales and the pictures of the styles, written as PNG files
// into the build folder for a person to look at.
#include "StyleTestSupport.h"

#include "gui/StyleIcons.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

QString outputPath(const QString& name)
{
    QDir().mkpath(QORVA_TEST_OUTPUT_DIR);
    return QDir(QORVA_TEST_OUTPUT_DIR).filePath(name);
}

TEST(StyleGallery, OfferedLooksAtTwoScales)
{
    StyleTest::ScopedEnglish english;
    for (const char* look : {"ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"}) {
        for (double s : {1.0, 1.5}) {
            StyleTest::installLook(look, s);
            QApplication::setPalette(QApplication::style()->standardPalette());
            scaleWidgetFont(qApp);
            QWidget window;
            window.setPalette(QApplication::style()->standardPalette());
            auto* grid = new QGridLayout(&window);
            grid->addWidget(new QLabel(QString("%1 at %2").arg(look).arg(s)), 0, 0, 1, 2);
            auto* check = new QCheckBox("Check box");
            check->setChecked(true);
            grid->addWidget(check, 1, 0);
            grid->addWidget(new QRadioButton("Radio"), 1, 1);
            grid->addWidget(new QPushButton("Push button"), 2, 0);
            auto* combo = new QComboBox;
            fillStyleCombo(combo);
            grid->addWidget(combo, 2, 1);
            grid->addWidget(new QSpinBox, 3, 0);
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setValue(40);
            grid->addWidget(slider, 3, 1);
            auto* bar = new QProgressBar;
            bar->setValue(60);
            grid->addWidget(bar, 4, 0);
            int column = 0;
            auto* icons = new QHBoxLayout;
            for (const char* name : {"std/settings", "std/MessageBoxInformation", "std/arrow_back", "topbar/open",
                                     "tools/hand", "components/add"}) {
                auto* tool = new QToolButton;
                setIcon(tool, name, Shape::ToolButton);
                icons->addWidget(tool);
                ++column;
            }
            grid->addLayout(icons, 5, 0, 1, 2);
            auto* disabled = new QWidget;
            auto* disabledLayout = new QHBoxLayout(disabled);
            disabledLayout->addWidget(new QCheckBox("Fake-disabled"));
            disabledLayout->addWidget(new QPushButton("Button"));
            disabled->setEnabled(false);
            setFakeDisabled(disabled, 1, true);
            grid->addWidget(disabled, 6, 0, 1, 2);
            auto* really = new QCheckBox("Disabled");
            really->setEnabled(false);
            grid->addWidget(really, 7, 0);
            scaleWidget(&window, s, true);
            window.show();
            const QImage shot = window.grab().toImage();
            EXPECT_TRUE(shot.save(outputPath(QString("gallery-%1-%2.png").arg(look).arg(int(s * 100)))));
            EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2),
                      QApplication::style()->standardPalette().color(QPalette::Window))
                << look;
        }
    }
}

TEST(StyleGallery, PicturesOfTheLooks)
{
    const QStringList folders = {":/Styles/QorvaStyle/", ":/Styles/ModernDarkShadow/", ":/Styles/ModernLightShadow/",
                                 ":/Styles/ModernMidShadow/", ":/cursors/"};
    int cells = 0;
    for (const QString& folder : folders)
        for (QDirIterator it(folder, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            cells += it.fileInfo().isFile() && !it.fileName().endsWith(".palette") ? 1 : 0;
        }
    const int columns = 16, side = 40;
    QImage sheet(columns * side, ((cells + columns - 1) / columns + folders.size()) * side, QImage::Format_ARGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int index = 0;
    for (const QString& folder : folders) {
        index = (index + columns - 1) / columns * columns; // each folder starts a row
        if (folder.contains("Dark") || folder.contains("Mid"))
            painter.fillRect(0, index / columns * side, sheet.width(), side * 4, QColor(47, 47, 47));
        for (QDirIterator it(folder, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            if (!it.fileInfo().isFile() || it.fileName().endsWith(".palette"))
                continue;
            QPixmap pixmap;
            ASSERT_TRUE(loadPixmapFile(pixmap, it.filePath(), QSize())) << qPrintable(it.filePath());
            const QPoint cell((index % columns) * side, (index / columns) * side);
            const QPixmap shown = pixmap.width() < 8 ? pixmap.scaled(pixmap.size() * 6) : pixmap;
            painter.drawPixmap(cell + QPoint((side - shown.width()) / 2, (side - shown.height()) / 2), shown);
            ++index;
        }
    }
    painter.end();
    EXPECT_TRUE(sheet.save(outputPath("gallery-pictures.png")));
}

} // namespace
