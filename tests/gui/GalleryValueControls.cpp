// Gallery pages of the value controls.
#include "WidgetGallery.h"

#include "gui/GeneralSlider.h"
#include "gui/Param.h"
#include "gui/QorvaAngleParam.h"
#include "gui/QorvaDualParam.h"
#include "gui/QorvaParam.h"
#include "gui/QorvaSpinBox.h"
#include "gui/QorvaStyledPushBTab.h"
#include "gui/RangeGradientSlider.h"
#include "gui/SkinnedSlider.h"
#include "gui/SliderAndSpinBox.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

using namespace Qorva::GUI;

namespace Gallery {

namespace {

std::vector<QColor> rainbow()
{
    return { Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red };
}

QIcon twoStateIcon()
{
    QIcon icon;
    for (auto [state, colour] : { std::pair { QIcon::Off, QColor(90, 140, 220) }, std::pair { QIcon::On, QColor(240, 160, 40) } }) {
        QPixmap pixmap(20, 20);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(2, 2, 16, 16);
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, state);
    }
    return icon;
}

QWidget* spinBoxes()
{
    auto* panel = new Panel;
    auto* percent = panel->add("QorvaSpinBox", new QorvaSpinBox);
    percent->spinBox()->setRange(0, 100);
    percent->setValue(42);
    percent->setSuffix(" %");
    auto* dbl = panel->add("QorvaSpinBoxDbl", new QorvaSpinBoxDbl);
    dbl->spinBox()->setRange(0, 10);
    dbl->setValue(2.75);
    return panel;
}

QWidget* slidersAndTabs()
{
    auto* panel = new Panel;
    auto* slider = panel->add("QorvaSlider", new QorvaSlider);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(30);

    auto* tabs = panel->add("QorvaStyledPushBTab", new QWidget);
    auto* line = new QHBoxLayout(tabs);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    for (const char* name : { "Before", "After" }) {
        auto* tab = new QorvaStyledPushBTab(tabs);
        tab->setText(name);
        tab->setProperty(name, true);
        tab->setChecked(QString(name) == "After");
        line->addWidget(tab);
    }

    static QorvaToolButtonStyle toolStyle;
    auto* tools = panel->add("QorvaToolButtonStyle", new QWidget);
    auto* toolLine = new QHBoxLayout(tools);
    toolLine->setContentsMargins(0, 0, 0, 0);
    for (bool checked : { false, true }) {
        auto* button = new QToolButton(tools);
        button->setStyle(&toolStyle);
        button->setIcon(twoStateIcon());
        button->setIconSize({ 20, 20 });
        button->setCheckable(true);
        button->setChecked(checked);
        toolLine->addWidget(button);
    }
    toolLine->addStretch();
    return panel;
}

QWidget* parameterRows()
{
    auto* panel = new Panel;
    auto* radius = panel->add("QorvaParam", new QorvaParam);
    radius->setLabelText("Radius, px");
    radius->setRange(0, 100);
    radius->setSuffix("px");
    radius->setValue(35);
    auto* sigma = panel->add("QorvaParamDouble", new QorvaParamDouble);
    sigma->setLabelText("Sigma");
    sigma->setRange(5, 50, 0.5, 5.0, 2);
    sigma->setIntValue(13);
    auto* size = panel->add("PowerParam", new PowerParam);
    size->setLabelText("Brush size");
    size->setRange(1, 1000, 50);
    size->setValue(200);
    return panel;
}

QWidget* angles()
{
    auto* panel = new Panel;
    auto* angle = panel->add("QorvaAngleParam", new QorvaAngleParam);
    angle->setValue(30);
    auto* full = panel->add("QorvaAngleParam, full circle", new QorvaAngleParam);
    full->setText("Direction");
    full->setInverted(false);
    full->setMinimum(0);
    full->setValue(135);
    auto* half = panel->add("QorvaAngleParam, half circle", new QorvaAngleParam);
    half->setHalfCircle(true);
    half->setValue(60);
    return panel;
}

QWidget* scaledRows()
{
    auto* panel = new Panel;
    auto* size = panel->add("Param, non-linear", new Param);
    size->setLabelText("Size, px");
    size->setRangeNonLinear(0, 3000, 50);
    size->setSuffix("px");
    size->setValue(120);
    auto* hue = panel->add("Param, coloured groove", new Param);
    hue->setLabelText("Hue");
    hue->setRange(0, 359);
    hue->setSliderColors(rainbow());
    hue->setValue(200);
    auto* gamma = panel->add("ParamDbl, gamma", new ParamDbl);
    gamma->setLabelText("Gamma");
    gamma->setDecimals(2);
    gamma->setRangeNonLinear(0.01, 9.99, 1);
    gamma->setValue(1.0);
    return panel;
}

QWidget* componentRows()
{
    auto* panel = new Panel;
    const std::pair<const char*, QColor> channels[] = { { "R", Qt::red }, { "G", Qt::green }, { "B", Qt::blue } };
    int value = 60;
    for (const auto& [name, colour] : channels) {
        auto* row = panel->add(QString("SliderAndSpinBox %1").arg(name), new SliderAndSpinBox);
        row->setLabelText(name);
        row->setRange(0, 255);
        row->setSliderColors(std::vector<QColor> { Qt::black, colour });
        row->setValue(value);
        value += 70;
    }
    auto* popup = panel->add("PopupSlider", new PopupSlider);
    popup->setRange(0, 100);
    popup->setSuffix("%");
    popup->setValue(75);
    auto* general = panel->add("GeneralSlider", new GeneralSlider);
    general->setOrientation(Qt::Horizontal);
    general->setRange(0, 100);
    general->setColors(rainbow());
    general->setValue(40);
    return panel;
}

QWidget* rangeControls()
{
    auto* panel = new Panel;
    auto* dual = panel->add("QorvaDualParam", new QorvaDualParam);
    dual->setText("Red");
    dual->setRange(0, 100, 0, 0);
    dual->setMinimumDistance(5);
    dual->setValues(25, 70);
    dual->setSliderColors({ Qt::black, Qt::red });
    auto* levels = panel->add("RangeGradientSlider", new RangeGradientSlider);
    levels->setFixedHeight(22);
    levels->setValues({ 0.1f, 0.45f, 0.9f });
    levels->setHandleColor(1, Qt::gray, Qt::black);
    auto* blend = panel->add("RangeGradientSlider, paired", new RangeGradientSlider);
    blend->setFixedHeight(22);
    blend->setPaired(true);
    blend->setValues({ 0.2f, 0.2f, 0.6f, 0.8f });
    blend->setGradientColors(Qt::white, Qt::black);
    return panel;
}

} // namespace

void addValueControlPages(std::vector<Page>& pages)
{
    pages.push_back({ "spinboxes", spinBoxes });
    pages.push_back({ "sliders_tabs", slidersAndTabs });
    pages.push_back({ "parameter_rows", parameterRows });
    pages.push_back({ "angles", angles });
    pages.push_back({ "scaled_rows", scaledRows });
    pages.push_back({ "component_rows", componentRows });
    pages.push_back({ "range_controls", rangeControls });
}

} // namespace Gallery
