// Gallery of the drawing of the offered looks: every standard control the looks draw, in real
// widgets, a sheet of elements drawn straight through the style in each state (normal, hovered,
// pressed or on, focused, disabled, fake-disabled), and the family's own elements with filled
// options. The PNG files land in the build folder for a person to look at.
#include "StyleTestSupport.h"

#include "gui/MainWindowItem.h"
#include "gui/StyleOptions.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace Qorva::Style;

namespace {

class LooksGallery : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};


QString outputPath(const QString& name)
{
    QDir().mkpath(QORVA_TEST_OUTPUT_DIR);
    return QDir(QORVA_TEST_OUTPUT_DIR).filePath(name);
}

constexpr const char* kLooks[] = {"ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"};
constexpr double kScales[] = {1.0, 1.5};

QString fileName(const char* what, const char* look, double s)
{
    return QString("looks-%1-%2-%3.png").arg(what, look).arg(int(s * 100));
}

// Installs a look with its palette as the application's.
void useLook(const char* look, double s)
{
    StyleTest::installLook(look, s);
    QApplication::setPalette(QApplication::style()->standardPalette());
}

QWidget* tabs(QTabWidget::TabPosition position)
{
    auto* tab = new QTabWidget;
    tab->setTabPosition(position);
    for (const char* name : {"First", "Second", "Third"})
        tab->addTab(new QLabel(name), name);
    tab->setCurrentIndex(1);
    tab->setFixedSize(220, position == QTabWidget::North || position == QTabWidget::South ? 90 : 200);
    return tab;
}

// Real widgets of every kind the looks draw.
QImage widgetSheet(const char* look, double s)
{
    QWidget window;
    window.setPalette(QApplication::palette());
    auto* grid = new QGridLayout(&window);
    int row = 0;
    grid->addWidget(new QLabel(QString("%1 at %2").arg(look).arg(s)), row++, 0, 1, 4);

    auto* plain = new QPushButton("Push");
    auto* checked = new QPushButton("Checked");
    checked->setCheckable(true);
    checked->setChecked(true);
    auto* rectangular = new QPushButton("Rectangular");
    rectangular->setProperty("RectangularPushButton", true);
    auto* left = new QPushButton("Left");
    left->setProperty("qorvaShape", "PushLeft");
    auto* disabled = new QPushButton("Disabled");
    disabled->setEnabled(false);
    grid->addWidget(plain, row, 0);
    grid->addWidget(checked, row, 1);
    grid->addWidget(rectangular, row, 2);
    grid->addWidget(left, row, 3);
    grid->addWidget(disabled, row++, 4);

    auto* fake = new QWidget;
    auto* fakeLayout = new QHBoxLayout(fake);
    fakeLayout->addWidget(new QPushButton("Fake-disabled"));
    fakeLayout->addWidget(new QCheckBox("Fake check"));
    fakeLayout->addWidget(new QSpinBox);
    fake->setEnabled(false);
    setFakeDisabled(fake, 1, true);
    grid->addWidget(fake, row++, 0, 1, 5);

    auto* check = new QCheckBox("Check");
    check->setChecked(true);
    auto* partial = new QCheckBox("Partial");
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    auto* radio = new QRadioButton("Radio");
    radio->setChecked(true);
    auto* radioOff = new QRadioButton("Radio off");
    auto* checkOff = new QCheckBox("Disabled");
    checkOff->setEnabled(false);
    grid->addWidget(check, row, 0);
    grid->addWidget(partial, row, 1);
    grid->addWidget(radio, row, 2);
    grid->addWidget(radioOff, row, 3);
    grid->addWidget(checkOff, row++, 4);

    auto* edit = new QLineEdit("Line edit");
    auto* modernEdit = new QLineEdit("Modern edit");
    modernEdit->setProperty("qlineEditModernStyle", true);
    auto* noFrame = new QLineEdit("No frame");
    noFrame->setProperty("NoFrame", true);
    auto* spin = new QSpinBox;
    spin->setValue(42);
    auto* boxSpin = new QSpinBox;
    boxSpin->setProperty("boxBorder", true);
    grid->addWidget(edit, row, 0);
    grid->addWidget(modernEdit, row, 1);
    grid->addWidget(noFrame, row, 2);
    grid->addWidget(spin, row, 3);
    grid->addWidget(boxSpin, row++, 4);

    auto* combo = new QComboBox;
    combo->addItems({"Combo box", "Second"});
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->addItem("Editable");
    auto* comboOff = new QComboBox;
    comboOff->addItem("Disabled");
    comboOff->setEnabled(false);
    auto* arrowSpin = new QSpinBox;
    arrowSpin->setProperty("SpinBoxDownArrow", true);
    grid->addWidget(combo, row, 0);
    grid->addWidget(editable, row, 1);
    grid->addWidget(comboOff, row, 2);
    grid->addWidget(arrowSpin, row++, 3);

    grid->addWidget(tabs(QTabWidget::North), row, 0, 1, 2);
    grid->addWidget(tabs(QTabWidget::South), row++, 2, 1, 3);
    grid->addWidget(tabs(QTabWidget::West), row, 0, 1, 2);
    grid->addWidget(tabs(QTabWidget::East), row++, 2, 1, 3);

    auto* horizontal = new QScrollBar(Qt::Horizontal);
    horizontal->setRange(0, 100);
    horizontal->setValue(30);
    auto* vertical = new QScrollBar(Qt::Vertical);
    vertical->setRange(0, 100);
    vertical->setValue(60);
    vertical->setFixedHeight(80);
    auto* empty = new QScrollBar(Qt::Horizontal);
    empty->setRange(0, 0);
    grid->addWidget(horizontal, row, 0, 1, 2);
    grid->addWidget(empty, row, 2, 1, 2);
    grid->addWidget(vertical, row++, 4);

    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(40);
    auto* verticalSlider = new QSlider(Qt::Vertical);
    verticalSlider->setValue(70);
    verticalSlider->setFixedHeight(80);
    auto* sliderOff = new QSlider(Qt::Horizontal);
    sliderOff->setValue(60);
    sliderOff->setEnabled(false);
    grid->addWidget(slider, row, 0, 1, 2);
    grid->addWidget(sliderOff, row, 2, 1, 2);
    grid->addWidget(verticalSlider, row++, 4);

    auto* bar = new QProgressBar;
    bar->setValue(60);
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);
    auto* same = new QProgressBar;
    same->setRange(5, 5);
    same->setValue(5);
    grid->addWidget(bar, row, 0, 1, 2);
    grid->addWidget(busy, row, 2, 1, 2);
    grid->addWidget(same, row++, 4);

    auto* group = new QGroupBox("Group box");
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel("Inside"));
    auto* checkGroup = new QGroupBox("Checkable");
    checkGroup->setCheckable(true);
    new QVBoxLayout(checkGroup);
    auto* frame = new QFrame;
    frame->setFrameStyle(int(QFrame::StyledPanel) | int(QFrame::Plain));
    frame->setLineWidth(1);
    frame->setFixedSize(60, 40);
    auto* rounded = new QFrame;
    rounded->setFrameStyle(int(QFrame::Panel) | int(QFrame::Plain));
    rounded->setProperty("qorvaShape", "RoundedFill");
    rounded->setFixedSize(60, 40);
    auto* line = new QFrame;
    line->setFrameStyle(int(QFrame::HLine) | int(QFrame::Sunken));
    grid->addWidget(group, row, 0);
    grid->addWidget(checkGroup, row, 1);
    grid->addWidget(frame, row, 2);
    grid->addWidget(rounded, row, 3);
    grid->addWidget(line, row++, 4);

    auto* toolBar = new QToolBar;
    toolBar->addAction("Action");
    toolBar->addSeparator();
    toolBar->addAction("Other");
    auto* status = new QStatusBar;
    status->showMessage("Status bar");
    grid->addWidget(toolBar, row, 0, 1, 2);
    grid->addWidget(status, row++, 2, 1, 3);

    auto* list = new QListWidget;
    list->addItems({"List item", "Selected", "Third"});
    list->setCurrentRow(1);
    list->setFixedHeight(70);
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({"Name", "Value"});
    auto* top = new QTreeWidgetItem(tree, {"Parent", "1"});
    new QTreeWidgetItem(top, {"Child", "2"});
    tree->expandAll();
    tree->setFixedHeight(90);
    auto* table = new QTableWidget(2, 2);
    table->setHorizontalHeaderLabels({"Header", "Column"});
    table->setFixedHeight(90);
    grid->addWidget(list, row, 0);
    grid->addWidget(tree, row, 1, 1, 2);
    grid->addWidget(table, row++, 3, 1, 2);

    auto* glow = new QToolButton;
    glow->setText("Glow");
    glow->setProperty("qorvaShape", "None");
    glow->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* tool = new QToolButton;
    tool->setText("Tool");
    tool->setProperty("qorvaShape", "ToolButton");
    auto* menuTool = new QToolButton;
    menuTool->setText("Menu");
    menuTool->setPopupMode(QToolButton::MenuButtonPopup);
    menuTool->setMenu(new QMenu(menuTool));
    grid->addWidget(glow, row, 0);
    grid->addWidget(tool, row, 1);
    grid->addWidget(menuTool, row++, 2);

    scaleWidget(&window, s, true);
    window.show();
    return window.grab().toImage();
}

QImage menuSheet()
{
    QMenu menu;
    menu.addAction("Open")->setShortcut(QKeySequence("Ctrl+O"));
    auto* checkable = menu.addAction("Checkable");
    checkable->setCheckable(true);
    checkable->setChecked(true);
    menu.addSection("Section");
    menu.addAction("Disabled")->setEnabled(false);
    menu.addSeparator();
    menu.addMenu("Sub menu")->addAction("Inside");
    menu.setActiveAction(checkable);
    menu.adjustSize();
    return menu.grab().toImage();
}

// One element drawn through the style into a cell, with the state of its column.
using Cell = std::function<void(QPainter*, const QRect&, QStyle::State, QWidget*)>;

struct Column
{
    const char* name;
    QStyle::State state;
    bool fake;
};

const Column kColumns[] = {
    {"normal", QStyle::State_Enabled, false},
    {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, false},
    {"pressed", QStyle::State_Enabled | QStyle::State_Sunken, false},
    {"on", QStyle::State_Enabled | QStyle::State_On, false},
    {"focused", QStyle::State_Enabled | QStyle::State_HasFocus, false},
    {"disabled", QStyle::State_None, false},
    {"fake-disabled", QStyle::State_None, true},
};

template <class Option>
void fill(Option& o, const QRect& r, QStyle::State st, QWidget* w)
{
    o.initFrom(w);
    o.rect = r;
    o.state = st;
    o.palette = w->palette();
    o.palette.setCurrentColorGroup((st & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled);
}

// The rows of elements in every state column, each cell drawn with its own widget (a fake-disabled
// one in that column).
QImage renderSheet(const QString& title, const std::vector<std::pair<const char*, Cell>>& rows, double s, int cellWidth,
                   int cellHeight)
{
    const int cw = int(cellWidth * s), ch = int(cellHeight * s), head = int(20 * s), label = int(150 * s);
    QImage sheet(label + cw * int(std::size(kColumns)), head + ch * int(rows.size()), QImage::Format_ARGB32);
    sheet.fill(QApplication::palette().color(QPalette::Window));
    QPainter p(&sheet);
    p.setPen(QApplication::palette().color(QPalette::WindowText));
    p.drawText(QRect(0, 0, label, head), Qt::AlignCenter, title);
    for (size_t c = 0; c < std::size(kColumns); ++c)
        p.drawText(QRect(label + int(c) * cw, 0, cw, head), Qt::AlignCenter, kColumns[c].name);
    for (size_t r = 0; r < rows.size(); ++r) {
        p.setPen(QApplication::palette().color(QPalette::WindowText));
        p.drawText(QRect(4, head + int(r) * ch, label, ch), Qt::AlignVCenter | Qt::AlignLeft,
                   *rows[r].first ? rows[r].first : "(no shape)");
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            QWidget host;
            QWidget fakeParent;
            QWidget fakeHost(&fakeParent);
            fakeParent.setEnabled(false);
            setFakeDisabled(&fakeParent, 1, true);
            QWidget* w = kColumns[c].fake ? &fakeHost : &host;
            const QRect cell(label + int(c) * cw + 4, head + int(r) * ch + 4, cw - 8, ch - 8);
            p.save();
            p.setFont(w->font());
            rows[r].second(&p, cell, kColumns[c].state, w);
            p.restore();
        }
    }
    return sheet;
}

QImage stateSheet(const char* look, double s)
{
    QStyle* style = QApplication::style();
    std::vector<std::pair<const char*, Cell>> rows;
    rows.emplace_back("push button", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionButton o;
        fill(o, r, st, w);
        o.text = "Push";
        style->drawControl(QStyle::CE_PushButton, &o, p, w);
    });
    for (const char* shape : {"ToolButton", "None", "", "ToolType"})
        rows.emplace_back(shape, [style, shape](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
            w->setProperty("qorvaShape", shape);
            QStyleOptionToolButton o;
            fill(o, r, st, w);
            o.text = "Tool";
            o.toolButtonStyle = Qt::ToolButtonTextOnly;
            o.subControls = QStyle::SC_ToolButton;
            style->drawComplexControl(QStyle::CC_ToolButton, &o, p, w);
            w->setProperty("qorvaShape", QVariant());
        });
    rows.emplace_back("check box", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionButton o;
        fill(o, r, st, w);
        o.text = "Check";
        style->drawControl(QStyle::CE_CheckBox, &o, p, w);
    });
    rows.emplace_back("radio", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionButton o;
        fill(o, r, st, w);
        o.text = "Radio";
        style->drawControl(QStyle::CE_RadioButton, &o, p, w);
    });
    rows.emplace_back("line edit", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionFrame o;
        fill(o, r, st, w);
        o.lineWidth = 1;
        style->drawPrimitive(QStyle::PE_FrameLineEdit, &o, p, w);
    });
    rows.emplace_back("spin box", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionSpinBox o;
        fill(o, r, st, w);
        o.frame = true;
        style->drawComplexControl(QStyle::CC_SpinBox, &o, p, w);
    });
    rows.emplace_back("combo box", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionComboBox o;
        fill(o, r, st, w);
        o.currentText = "Combo";
        style->drawComplexControl(QStyle::CC_ComboBox, &o, p, w);
        style->drawControl(QStyle::CE_ComboBoxLabel, &o, p, w);
    });
    rows.emplace_back("slider", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionSlider o;
        fill(o, r, st, w);
        o.orientation = Qt::Horizontal;
        o.maximum = 100;
        o.sliderPosition = o.sliderValue = 40;
        o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        o.activeSubControls = QStyle::SC_SliderHandle;
        style->drawComplexControl(QStyle::CC_Slider, &o, p, w);
    });
    rows.emplace_back("scroll bar", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionSlider o;
        fill(o, r, st, w);
        o.orientation = Qt::Horizontal;
        o.maximum = 100;
        o.pageStep = 30;
        o.sliderPosition = o.sliderValue = 30;
        o.subControls = QStyle::SC_All;
        o.activeSubControls = QStyle::SC_ScrollBarSlider;
        o.rect.setHeight(style->pixelMetric(QStyle::PM_ScrollBarExtent, &o, w));
        style->drawComplexControl(QStyle::CC_ScrollBar, &o, p, w);
    });
    rows.emplace_back("tab", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionTab o;
        fill(o, r, st | QStyle::State_Selected, w);
        o.text = "Tab";
        o.shape = QTabBar::RoundedNorth;
        style->drawControl(QStyle::CE_TabBarTab, &o, p, w);
    });
    for (const auto& [name, shape] : {std::pair{"tab south", QTabBar::RoundedSouth}, std::pair{"tab west", QTabBar::RoundedWest},
                                      std::pair{"tab east", QTabBar::RoundedEast}})
        rows.emplace_back(name, [style, shape = shape](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
            QStyleOptionTab o;
            fill(o, r, st | QStyle::State_Selected, w);
            o.text = "Tab";
            o.shape = shape;
            if (shape != QTabBar::RoundedSouth)
                o.rect = QRect(r.left() + r.width() / 2 - r.height() / 2, r.top(), r.height(), r.height());
            style->drawControl(QStyle::CE_TabBarTab, &o, p, w);
        });
    rows.emplace_back("header", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionHeader o;
        fill(o, r, st, w);
        o.text = "Header";
        o.orientation = Qt::Horizontal;
        o.position = QStyleOptionHeader::OnlyOneSection;
        style->drawControl(QStyle::CE_Header, &o, p, w);
    });
    rows.emplace_back("progress bar", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionProgressBar o;
        fill(o, r, st, w);
        o.minimum = 0;
        o.maximum = 100;
        o.progress = 50;
        o.text = "50%";
        o.textVisible = true;
        style->drawControl(QStyle::CE_ProgressBar, &o, p, w);
    });
    rows.emplace_back("group box", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionGroupBox o;
        fill(o, r, st, w);
        o.text = "Group";
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
        o.textAlignment = Qt::AlignLeft;
        o.lineWidth = 1;
        style->drawComplexControl(QStyle::CC_GroupBox, &o, p, w);
    });
    rows.emplace_back("modern line edit", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        w->setProperty("qlineEditModernStyle", true);
        QStyleOptionFrame o;
        fill(o, r, st, w);
        o.lineWidth = 1;
        style->drawPrimitive(QStyle::PE_FrameLineEdit, &o, p, w);
        w->setProperty("qlineEditModernStyle", QVariant());
    });
    rows.emplace_back("menu bar item", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionMenuItem o;
        fill(o, r, st | ((st & (QStyle::State_MouseOver | QStyle::State_Sunken)) ? QStyle::State_Selected
                                                                                  : QStyle::State_None),
             w);
        o.text = "File";
        o.menuItemType = QStyleOptionMenuItem::Normal;
        style->drawControl(QStyle::CE_MenuBarItem, &o, p, w);
    });
    rows.emplace_back("menu item", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionMenuItem o;
        fill(o, r, st | ((st & (QStyle::State_MouseOver | QStyle::State_Sunken)) ? QStyle::State_Selected
                                                                                  : QStyle::State_None),
             w);
        o.text = "Item\tCtrl+I";
        o.menuItemType = QStyleOptionMenuItem::Normal;
        o.checkType = QStyleOptionMenuItem::NonExclusive;
        o.checked = st & QStyle::State_On;
        o.maxIconWidth = 16;
        style->drawControl(QStyle::CE_MenuItem, &o, p, w);
    });

    return renderSheet(QString("%1 %2").arg(look).arg(s), rows, s, 110, 34);
}

QImage ownSheet(const char* look, double s)
{
    QStyle* style = QApplication::style();
    std::vector<std::pair<const char*, Cell>> cells;
    const auto own = [&](const char* name, PrimitiveElementEx e, QStyleOption& o) {
        cells.emplace_back(name, [style, e, &o](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
            o.rect = r;
            o.palette = w->palette();
            o.state = st;
            style->drawPrimitive(pe(e), &o, p, w);
        });
    };
    QStyleOptionViewItem item;
    own("PE_ItemViewBackground", PE_ItemViewBackground, item);
    QStyleOptionFrame news;
    own("PE_NewsItemPanel", PE_NewsItemPanel, news);
    QStyleOptionToolButton frame;
    own("PE_ToolButtonFrame", PE_ToolButtonFrame, frame);
    QStyleOptionToolButton highlight;
    own("PE_ToolButtonHighlight", PE_ToolButtonHighlight, highlight);
    ToolButtonArrowStyleOption arrow;
    cells.emplace_back("PE_ToolButtonArrow", [style, &arrow](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        arrow.rect = r;
        arrow.palette = w->palette();
        arrow.state = st;
        arrow.arrow = QPolygon(QRect(r.center() - QPoint(6, 4), QSize(12, 8)));
        style->drawPrimitive(pe(PE_ToolButtonArrow), &arrow, p, w);
    });
    cells.emplace_back("PE_RoundedWidgetPanel", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        Qorva::GUI::DialogShadowOption o;
        o.rect = r;
        o.palette = w->palette();
        o.state = st;
        o.dialogRect = QRectF(0, 0, r.width() - 10, r.height() - 10);
        p->save();
        p->translate(r.topLeft());
        style->drawPrimitive(pe(PE_RoundedWidgetPanel), &o, p, w);
        p->restore();
    });
    cells.emplace_back("CE_ToolBarPanel", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        ToolBarPanelStyleOption o;
        o.rect = r;
        o.palette = w->palette();
        o.state = st | QStyle::State_Horizontal;
        o.handle = 1;
        w->resize(r.size());
        p->save();
        p->translate(r.topLeft());
        o.rect = QRect(QPoint(0, 0), r.size());
        style->drawControl(ce(CE_ToolBarPanel), &o, p, w);
        p->restore();
    });
    cells.emplace_back("CE_ShadowPanel", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOption o;
        o.palette = w->palette();
        o.state = st;
        w->resize(r.size());
        o.rect = QRect(QPoint(0, 0), r.size());
        p->save();
        p->translate(r.topLeft());
        style->drawControl(ce(CE_ShadowPanel), &o, p, w);
        p->restore();
    });
    for (int alpha : {255, 0})
        cells.emplace_back(alpha ? "CE_ColorButton" : "CE_ColorButton empty", [style, alpha](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
            ColorButtonStyleOption o;
            o.initFrom(w);
            o.state = st;
            o.rect = r;
            o.swatchRect = r.adjusted(10, 10, -10, -10);
            o.color = QColor(200, 60, 40);
            o.alpha = alpha;
            o.state = st;
            style->drawControl(ce(CE_ColorButton), &o, p, w);
        });
    for (const char* side : {"Before", "After"})
        cells.emplace_back(side, [style, side](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
            PushButtonTabStyleOption o;
            o.initFrom(w);
            o.state = st;
            o.rect = QRect(QPoint(0, 0), r.size());
            o.checked = QByteArray(side) == "Before";
            o.dashed = !o.checked;
            o.text = side;
            o.enabled = st & QStyle::State_Enabled;
            w->setProperty(side, true);
            p->save();
            p->translate(r.topLeft());
            style->drawControl(ce(CE_PushButtonTab), &o, p, w);
            p->restore();
            w->setProperty(side, QVariant());
        });
    cells.emplace_back("CE_PushButtonTab", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        PushButtonTabStyleOption o;
        o.initFrom(w);
        o.state = st;
        o.rect = QRect(QPoint(0, 0), r.size());
        o.checked = true;
        o.text = "Tab";
        o.enabled = st & QStyle::State_Enabled;
        p->save();
        p->translate(r.topLeft());
        style->drawControl(ce(CE_PushButtonTab), &o, p, w);
        p->restore();
    });
    cells.emplace_back("CC_DockHeader", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        DockHeaderStyleOption o;
        o.palette = w->palette();
        o.state = st;
        o.rect = QRect(QPoint(0, 0), r.size());
        o.headerHeight = 26;
        o.boldTitle = 1;
        o.rounded = true;
        o.bottomLine = true;
        o.title = "Dock header";
        p->save();
        p->translate(r.topLeft());
        style->drawComplexControl(cc(CC_DockHeader), &o, p, w);
        p->restore();
    });
    cells.emplace_back("CC_FloatingPanel", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        QStyleOptionComplex o;
        o.palette = w->palette();
        o.state = st;
        o.rect = QRect(QPoint(0, 0), r.size());
        w->setProperty("LUT", true);
        p->save();
        p->translate(r.topLeft());
        style->drawComplexControl(cc(CC_FloatingPanel), &o, p, w);
        p->restore();
        w->setProperty("LUT", QVariant());
    });
    for (int area : {1, 4})
        cells.emplace_back(area == 1 ? "CC_LineDock left" : "CC_LineDock top", [style, area](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
            Qorva::GUI::LineDockStyleOption o;
            o.palette = w->palette();
            o.state = st;
            o.rect = QRect(QPoint(0, 0), r.size());
            o.area = area;
            o.contentsRect = o.rect.adjusted(1, 1, -1, -1);
            o.anchorGapBefore = QRect(10, 5, 40, 20);
            w->resize(r.size());
            p->save();
            p->translate(r.topLeft());
            style->drawComplexControl(cc(CC_LineDock), &o, p, w);
            p->restore();
        });
    QWidget dockParent;
    QWidget docked(&dockParent);
    docked.setContentsMargins(1, 1, 1, 1);
    dockParent.show(); // hidden widgets and windows make empty layout items
    Qorva::GUI::MainWindowItem one(&docked), two(&docked);
    cells.emplace_back("CC_MainWindowSeparators", [style, &one, &two](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        MainWindowSeparatorsStyleOption o;
        o.palette = w->palette();
        o.state = st;
        o.rect = r;
        one.setGeometry(r.adjusted(10, 10, -r.width() / 2, -10));
        two.setGeometry(r.adjusted(r.width() / 2, 10, -10, -10));
        o.list1 = {&one};
        o.list2 = {&two};
        style->drawComplexControl(cc(CC_MainWindowSeparators), &o, p, w);
    });
    for (bool small : {false, true})
        cells.emplace_back(small ? "CC_SmallColorPair" : "CC_ColorPair", [style, small](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
            ColorPairStyleOption o;
            o.palette = w->palette();
            o.rect = QRect(QPoint(0, 0), r.size());
            o.state = st;
            o.foreground = QColor(20, 90, 200);
            o.background = QColor(240, 200, 40);
            p->save();
            p->translate(r.topLeft());
            style->drawComplexControl(cc(small ? CC_SmallColorPair : CC_ColorPair), &o, p, w);
            p->restore();
        });
    cells.emplace_back("CC_ColorSlider", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        StyleOptionColorSlider o;
        o.palette = w->palette();
        o.state = st;
        w->resize(r.width(), r.height());
        o.rect = QRect(QPoint(0, 0), r.size());
        o.halfHandle = 5;
        o.handlePosition = r.width() / 3;
        QLinearGradient gradient(0, 0, r.width(), 0);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::red);
        o.grooveBrush = gradient;
        p->save();
        p->translate(r.topLeft());
        style->drawComplexControl(cc(CC_ColorSlider), &o, p, w);
        p->restore();
    });
    cells.emplace_back("CC_DualSlider", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        StyleOptionDualSlider o;
        o.palette = w->palette();
        o.state = st;
        o.rect = QRect(QPoint(0, 20), QSize(r.width(), 16));
        o.grooveBrush = QColor(Qt::transparent);
        o.middleBrush = QColor(Qt::transparent);
        o.leftPos = r.width() / 4;
        o.rightPos = r.width() * 3 / 4;
        o.handleWidth = 12;
        o.leftHandleShift = 6;
        o.rightHandleShift = 6;
        p->save();
        p->translate(r.topLeft());
        style->drawComplexControl(cc(CC_DualSlider), &o, p, w);
        p->restore();
    });
    cells.emplace_back("CC_NewsButton", [style](QPainter* p, const QRect& r, QStyle::State st, QWidget* w) {
        NewsButtonStyleOption o;
        o.palette = w->palette();
        o.rect = r.adjusted(20, 10, -20, -10);
        o.state = st;
        style->drawComplexControl(cc(CC_NewsButton), &o, p, w);
    });

    return renderSheet(QString("%1 %2 own elements").arg(look).arg(s), cells, s, 130, 64);
}

TEST_F(LooksGallery, WidgetsStatesAndOwnElementsOfEachShadowLook)
{
    StyleTest::ScopedEnglish english;
    for (const char* look : kLooks) {
        for (double s : kScales) {
            useLook(look, s);
            scaleWidgetFont(qApp);
            const QImage widgets = widgetSheet(look, s);
            EXPECT_TRUE(widgets.save(outputPath(fileName("widgets", look, s))));
            EXPECT_TRUE(menuSheet().save(outputPath(fileName("menu", look, s))));
            const QImage states = stateSheet(look, s);
            EXPECT_TRUE(states.save(outputPath(fileName("states", look, s))));
            const QImage own = ownSheet(look, s);
            EXPECT_TRUE(own.save(outputPath(fileName("own", look, s))));
        }
    }
}

TEST_F(LooksGallery, ClassicAndModernDrawingTheShadowLooksFallBackTo)
{
    StyleTest::ScopedEnglish english;
    for (const char* look : {"QorvaStyle", "ModernStyle"}) {
        useLook(look, 1.0);
        scaleWidgetFont(qApp);
        EXPECT_TRUE(widgetSheet(look, 1.0).save(outputPath(fileName("widgets", look, 1.0))));
        EXPECT_TRUE(stateSheet(look, 1.0).save(outputPath(fileName("states", look, 1.0))));
        EXPECT_TRUE(ownSheet(look, 1.0).save(outputPath(fileName("own", look, 1.0))));
    }
}

} // namespace
