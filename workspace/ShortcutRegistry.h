#pragma once
// The window-wide key bindings: one process-wide list of named entries, each with its keys, the
// action that carries them and the button they belong to. Keys work anywhere in the window;
// modes such as crop switch all but a few of them off.
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QToolButton;
class QWidget;

namespace Qorva {

struct ShortcutEntry
{
    QPointer<QAction> action;
    QPointer<QToolButton> target;
    const char* name = "";
    QList<QKeySequence> keys;
    QList<QKeySequence> defaultKeys;
    QPointer<QObject> receiver;
    const char* slot = nullptr; // SLOT() signature
};

class ShortcutRegistry
{
public:
    static ShortcutRegistry& instance();

    // Appends an entry; its default keys are a copy of its keys.
    void add(ShortcutEntry entry);
    // Installs every entry's keys on window (see ShortcutRegistry.cpp).
    void apply(QWidget* window);
    // Gives every entry not named in names its keys (enable) or none.
    void setEnabledExcept(bool enable, const QStringList& names);
    // Appends " (<first key>)" to the tool tips of the buttons, replacing an earlier one.
    void retranslateTips();

    const std::vector<ShortcutEntry>& entries() const { return list; }

private:
    std::vector<ShortcutEntry> list;
};

} // namespace Qorva
