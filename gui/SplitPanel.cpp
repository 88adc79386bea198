#include "gui/SplitPanel.h"

#include "gui/ColorDialog.h"
#include "gui/ColorDialogHooks.h"
#include "gui/KitSettings_p.h"
#include "gui/SplitViewWindow.h"
#include "gui/StyleIcons.h"
#include "gui/StylePalette.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>

namespace Qorva::GUI {

namespace {

struct ModeEntry {
    const char* icon;
    int mode;       // 1 tabbed, 2 and 3 the split layouts
    int direction;  // -1: the window's current direction
};
constexpr ModeEntry kModes[SplitPanel::ModeButtonCount] = {
    { "splitmodes/split_tabs", 1, -1 },
    { "splitmodes/split_vert1", 2, 0 },
    { "splitmodes/split_vert2", 3, 0 },
    { "splitmodes/split_hor1", 2, 1 },
    { "splitmodes/split_hor2", 3, 1 },
};
constexpr const char* kBackgroundIcons[SplitPanel::BackgroundButtonCount] = {
    "splitmodes/split_back_white",
    "splitmodes/split_back_gray",
    "splitmodes/split_back_black",
    "splitmodes/split_back_custom",
};

// A pop-up menu holding one row of checkable tool buttons in an exclusive group.
template <std::size_t N>
QMenu* buildButtonMenu(QWidget* parent, std::array<QToolButton*, N>& buttons, const char* const* icons,
                       QObject* receiver, const char* slot)
{
    auto* menu = new QMenu(parent);
    Style::setShape(menu, Style::Shape::ToolType);
    auto* group = new QButtonGroup(menu);
    group->setExclusive(true);
    auto* container = new QWidget(menu);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (std::size_t i = 0; i < N; ++i) {
        auto* button = new QToolButton(container);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button, 0, Qt::AlignCenter);
        button->setCheckable(true);
        group->addButton(button);
        Style::setIcon(button, icons[i], Style::Shape::None);
        QObject::connect(button, SIGNAL(clicked()), receiver, slot);
        buttons[i] = button;
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(container);
    menu->addAction(action);
    return menu;
}

QToolButton* firstChecked(const QToolButton* const* buttons, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (buttons[i] && buttons[i]->isChecked())
            return const_cast<QToolButton*>(buttons[i]);
    return nullptr;
}

} // namespace

SplitPanel::SplitPanel(QObject* parent)
    : QObject(parent)
{
}

void SplitPanel::setup(QWidget* toolBarWidget, SplitViewWindow* w, const QString& settingsGroup)
{
    window = w;
    group = settingsGroup;
    grey = Style::extendedColor("TabRealBackgroundColor", QColor(0x88, 0x88, 0x88));
    if (!custom.isValid())
        custom = QColor::fromRgba(DefaultCustomColor);

    const char* modeIcons[ModeButtonCount];
    for (int i = 0; i < ModeButtonCount; ++i)
        modeIcons[i] = kModes[i].icon;
    modeMenu = buildButtonMenu(toolBarWidget, modeButtons, modeIcons, this, SLOT(setSplitMode()));
    QToolButton* current = modeButtons[Tabs];
    if (window)
        current = modeButtonFor(window->GetSplitMode(), window->GetSplitDirection());
    current->setChecked(true);
    if (window && window->splitWindowWidget()) {
        connect(window->splitWindowWidget(), SIGNAL(SplitModeChanged(int)), this, SLOT(splitModeChanged(int)));
        connect(window->splitWindowWidget(), SIGNAL(SplitDirectionChanged(int)), this,
                SLOT(splitDirectionChanged(int)));
    }

    backgroundMenuPtr =
        buildButtonMenu(toolBarWidget, backgroundButtons, kBackgroundIcons, this, SLOT(setSplitMode()));
    backgroundButtons[Grey]->setChecked(true);
    paintCustomSwatch();

    QLayout* layout = toolBarWidget->layout();
    modeButton = new QToolButton(toolBarWidget);
    modeButton->setIcon(current->icon());
    modeButton->setProperty("qorvaShape", QString::fromLatin1(Style::Shape::None));
    swap = new QToolButton(toolBarWidget);
    Style::setIcon(swap, "splitmodes/split_swap", Style::Shape::None);
    connect(swap, SIGNAL(clicked()), this, SLOT(setSplitMode()));
    background = new QToolButton(toolBarWidget);
    background->setProperty("qorvaShape", QString::fromLatin1(Style::Shape::None));
    applyBackgroundButton(backgroundButtons[Grey]);
    for (QToolButton* button : { modeButton, swap, background })
        layout->addWidget(button);
    for (QToolButton* button : { modeButton, background }) {
        connect(button, SIGNAL(clicked()), this, SLOT(menuExec()));
        button->installEventFilter(this);
    }

    Retranslate();
    onLanguageChanged(this, [this] { Retranslate(); });
}

void SplitPanel::Retranslate()
{
    if (!modeButton || !swap || !background)
        return;
    modeButton->setToolTip(QCoreApplication::translate("SplitPanel", "To set a tab mode or anything split mode"));
    swap->setToolTip(QCoreApplication::translate("SplitPanel", "To swap views in split mode"));
    background->setToolTip(QCoreApplication::translate("SplitPanel", "To set a color of view background"));
}

QToolButton* SplitPanel::modeButtonFor(int mode, int direction) const
{
    if (mode == 2)
        return modeButtons[direction == 1 ? Horizontal1 : Vertical1];
    if (mode == 3)
        return modeButtons[direction == 1 ? Horizontal2 : Vertical2];
    return modeButtons[Tabs];
}

void SplitPanel::menuExec()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    QMenu* menu = nullptr;
    if (button && button == modeButton)
        menu = modeMenu;
    else if (button && button == background)
        menu = backgroundMenuPtr;
    if (!menu)
        return;
    menu->exec(button->mapToGlobal(QPoint(button->width() - 1, 0)) + QPoint(2, 0));
}

void SplitPanel::setSplitMode()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || (button->isCheckable() && !button->isChecked()))
        return;
    const auto modeIt = std::find(modeButtons.begin(), modeButtons.end(), button);
    const auto backIt = std::find(backgroundButtons.begin(), backgroundButtons.end(), button);
    if (window) {
        if (modeIt != modeButtons.end()) {
            const ModeEntry& entry = kModes[modeIt - modeButtons.begin()];
            window->SetSplitMode(entry.mode, entry.direction < 0 ? window->GetSplitDirection() : entry.direction);
        } else if (button == swap) {
            if (window->GetSplitMode() != 0)
                window->SetSplitSwapped(!window->GetSplitSwapped());
        } else if (backIt != backgroundButtons.end()) {
            const auto index = backIt - backgroundButtons.begin();
            if (index == Custom) {
                const DataStorage::ColorExchange chosen =
                    ColorDialog::getColor(DataStorage::ColorExchange(custom), window->splitWindowWidget(),
                                          QCoreApplication::translate("ColorDialog", "Select Color"));
                const QColor colour = chosen.toQColor();
                if (chosen.equals(transparentColorExchange(), false) || !colour.isValid()) {
                    // Nothing chosen: the button of the background in use is checked again.
                    const QColor now =
                        window->GetMasterViewport() ? window->GetMasterViewport()->GetBackgroundColor() : QColor();
                    for (int i : { White, Grey, Black })
                        if (backgroundColorOf(i) == now)
                            backgroundButtons[std::size_t(i)]->setChecked(true);
                    return;
                }
                setCustomColor(colour);
            } else {
                setWindowBackground(backgroundColorOf(int(index)));
            }
        }
    }
    if (modeIt != modeButtons.end()) {
        applyModeButton(button);
        modeMenu->hide();
    } else if (backIt != backgroundButtons.end()) {
        applyBackgroundButton(button);
        backgroundMenuPtr->hide();
    }
}

QColor SplitPanel::backgroundColorOf(int index) const
{
    switch (index) {
    case White: return QColor(Qt::white);
    case Grey: return grey;
    case Black: return QColor(Qt::black);
    default: return custom;
    }
}

void SplitPanel::applyModeButton(QToolButton* button)
{
    if (modeButton && button)
        modeButton->setIcon(button->icon());
}

void SplitPanel::applyBackgroundButton(QToolButton* button)
{
    if (!background || !button)
        return;
    background->setIcon(button->icon());
    background->setPalette(button->palette());
    background->setAutoFillBackground(true);
}

void SplitPanel::setWindowBackground(const QColor& colour)
{
    if (window)
        window->SetBackgroundColor(colour);
}

void SplitPanel::paintCustomSwatch()
{
    QToolButton* button = backgroundButtons[Custom];
    if (!button)
        return;
    QPalette palette = button->palette();
    for (auto role : { QPalette::Window, QPalette::Button })
        palette.setBrush(role, custom);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    if (button->isChecked())
        applyBackgroundButton(button);
}

void SplitPanel::setCustomColor(const QColor& colour)
{
    custom = colour;
    paintCustomSwatch();
    if (backgroundButtons[Custom] && backgroundButtons[Custom]->isChecked())
        setWindowBackground(custom);
}

void SplitPanel::followWindow(int direction)
{
    if (!window)
        return;
    QToolButton* button = modeButtonFor(window->GetSplitMode(), direction);
    if (button && !button->isChecked()) {
        button->setChecked(true);
        applyModeButton(button);
    }
}

void SplitPanel::splitModeChanged(int)
{
    if (window)
        followWindow(window->GetSplitDirection());
}

void SplitPanel::splitDirectionChanged(int dir)
{
    followWindow(dir);
}

void SplitPanel::customColorMenuExec(QPoint pt)
{
    QMenu menu;
    QAction* run = menu.addAction(QStringLiteral("Run color dialog"));
    QAction* set = menu.addAction(QStringLiteral("Set custom color"));
    QAction* reset = menu.addAction(QStringLiteral("Reset to default"));
    QAction* chosen = menu.exec(pt);
    QToolButton* customButton = backgroundButtons[Custom];
    if (!customButton)
        return;
    if (chosen == run) {
        customButton->click();
    } else if (chosen == set) {
        customButton->setChecked(true);
        setCustomColor(custom);
        applyBackgroundButton(customButton);
        backgroundMenuPtr->hide();
    } else if (chosen == reset) {
        setCustomColor(QColor::fromRgba(DefaultCustomColor));
    }
}

bool SplitPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->buttons() == Qt::RightButton) {
            if (auto* button = qobject_cast<QToolButton*>(watched)) {
                button->click();
                return true;
            }
        }
    } else if (event->type() == QEvent::StyleChange) {
        if (watched == modeButton) {
            applyModeButton(firstChecked(modeButtons.data(), modeButtons.size()));
            return true;
        }
        if (watched == background) {
            applyBackgroundButton(firstChecked(backgroundButtons.data(), backgroundButtons.size()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SplitPanel::loadSettings()
{
    const SettingsGroupRW settings = kitSettingsGroup(group);
    const int modeNum = settings.value(QStringLiteral("splitModeNum"), 1).toInt();
    const bool swapped = settings.value(QStringLiteral("splitSwapped"), false).toBool();
    const int colored = settings.value(QStringLiteral("splitColored"), 2).toInt();
    const QRgb stored = settings.value(QStringLiteral("splitCustomColor"), uint(DefaultCustomColor)).toUInt();

    custom = QColor::fromRgba(stored);
    paintCustomSwatch();

    if (window) {
        switch (modeNum) {
        case 2: window->SetSplitMode(2, 0); break;
        case 3: window->SetSplitMode(3, 0); break;
        case 4: window->SetSplitMode(2, 1); break;
        case 5: window->SetSplitMode(3, 1); break;
        default: window->SetSplitMode(1, window->GetSplitDirection()); break;
        }
        if (window->GetSplitSwapped() != swapped)
            window->SetSplitSwapped(!window->GetSplitSwapped());
    }

    BackgroundButton checked = White;
    switch (colored) {
    case 2: checked = Grey; break;
    case 3: checked = Black; break;
    case 4: checked = Custom; break;
    default: break;
    }
    if (QToolButton* button = backgroundButtons[checked]) {
        button->setChecked(true);
        if (checked == Custom)
            setCustomColor(custom);
        else
            setWindowBackground(backgroundColorOf(checked));
        applyBackgroundButton(button);
    }
}

void SplitPanel::saveSettings()
{
    if (!modeButton)
        return;
    SettingsGroupRW settings = kitSettingsGroup(group);
    int modeNum = -1;
    for (int i : { Horizontal2, Horizontal1, Vertical2, Vertical1, Tabs }) {
        if (modeButtons[std::size_t(i)]->isChecked()) {
            modeNum = i + 1;
            break;
        }
    }
    // Stored numbers: tabs 1, vertical 1 and 2 are 2 and 3, horizontal 1 and 2 are 4 and 5.
    int colored = -1;
    for (int i : { Custom, Black, Grey, White }) {
        if (backgroundButtons[std::size_t(i)]->isChecked()) {
            colored = i + 1;
            break;
        }
    }
    settings.setValue(QStringLiteral("splitModeNum"), modeNum);
    settings.setValue(QStringLiteral("splitSwapped"), window ? window->GetSplitSwapped() : false);
    settings.setValue(QStringLiteral("splitColored"), colored);
    settings.setValue(QStringLiteral("splitCustomColor"), uint(custom.rgba()));
}

} // namespace Qorva::GUI
