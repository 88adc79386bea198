#include "workspace/ShortcutRegistry.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

namespace Qorva {

ShortcutRegistry& ShortcutRegistry::instance()
{
    static ShortcutRegistry registry;
    return registry;
}

void ShortcutRegistry::add(ShortcutEntry entry)
{
    entry.defaultKeys = entry.keys;
    list.push_back(std::move(entry));
}

// An entry with an action gives it its keys; an entry with only a button gets an action of the
// window that triggers the receiver's slot (the button's click() when none is named). Every action
// with keys joins the window, so that its keys work anywhere in it.
void ShortcutRegistry::apply(QWidget* window)
{
    for (ShortcutEntry& e : list) {
        if (e.action) {
            if (e.target)
                e.target->setShortcut(QKeySequence());
            if (e.action->shortcuts() != e.keys)
                e.action->setShortcuts(e.keys);
            if (!e.keys.isEmpty())
                window->addAction(e.action);
            continue;
        }
        QObject* receiver = e.receiver;
        const char* slot = e.slot;
        if (e.target) {
            e.target->setShortcut(QKeySequence());
            if (!receiver || !slot) {
                receiver = e.target;
                slot = SLOT(click());
            }
        }
        if (!receiver || !slot || e.keys.isEmpty())
            continue;
        auto* action = new QAction(window);
        QObject::connect(action, SIGNAL(triggered()), receiver, slot);
        window->addAction(action);
        action->setShortcuts(e.keys);
        e.action = action;
    }
}

void ShortcutRegistry::setEnabledExcept(bool enable, const QStringList& names)
{
    for (ShortcutEntry& e : list) {
        if (!e.action || names.contains(QLatin1String(e.name)))
            continue;
        e.action->setShortcuts(enable ? e.keys : QList<QKeySequence>());
    }
}

void ShortcutRegistry::retranslateTips()
{
    for (ShortcutEntry& e : list) {
        if (e.keys.isEmpty() || !e.target)
            continue;
        QString tip = e.target->toolTip();
        const int cut = tip.lastIndexOf(QStringLiteral(" ("));
        if (cut > 0)
            tip.truncate(cut);
        tip = QStringLiteral("%1 (%2)").arg(tip, e.keys.front().toString(QKeySequence::PortableText));
        e.target->setToolTip(tip);
        if (e.action) {
            e.action->setToolTip(tip);
            e.action->setStatusTip(e.target->statusTip());
        }
    }
}

} // namespace Qorva
