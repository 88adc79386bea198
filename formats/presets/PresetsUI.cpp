#include "formats/presets/PresetsUI.h"

#include "app/Product.h"
#include "formats/presets/PresetsDialog.h"
#include "gui/PopupDialog.h"
#include "gui/QorvaMessageBox.h"
#include "gui/StyleIcons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Qorva::Document {

namespace {

// The bar that is calling into the store right now: it ignores the change signal of its own call.
PresetsUI* changingBar = nullptr;

class ChangingBar
{
public:
    explicit ChangingBar(PresetsUI* bar) { changingBar = bar; }
    ~ChangingBar() { changingBar = nullptr; }
    ChangingBar(const ChangingBar&) = delete;
    ChangingBar& operator=(const ChangingBar&) = delete;
};

QString trFilters(const char* text) { return QCoreApplication::translate("DocumentFilters", text); }
QString trPresets(const char* text) { return QCoreApplication::translate("Presets", text); }

bool isBuiltIn(const QString& name) { return name.startsWith(QLatin1Char('.')); }

// The shown text of a built-in preset: its name without the dot, translated.
QString builtInText(const QString& name, const QByteArray& disambiguation = {})
{
    const QByteArray key = name.mid(1).toUtf8();
    return QCoreApplication::translate("CTX:PresetTexts", key.constData(),
                                       disambiguation.isEmpty() ? nullptr : disambiguation.constData());
}

const QString kDefault = QStringLiteral("Default");
const QString kCustom = QStringLiteral("Custom");

} // namespace

PresetsUI::PresetsUI(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Presets"));
    resize(265, 48);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(2);
    outer->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    outer->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(4);
    row->setContentsMargins(0, 1, 0, 4);
    cbPresets = new QComboBox(this);
    cbPresets->setObjectName(QStringLiteral("cbPresets"));
    cbPresets->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbPresets->setIconSize(QSize(0, 0));
    const auto tool = [this, row](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    row->addWidget(cbPresets);
    bnExport = tool("bnExport");
    bnImport = tool("bnImport");
    bnCustomAction = tool("bnCustomAction");
    outer->addLayout(row);
    RetranslateForm();
    // The application object of the program announces language changes; other hosts have none.
    if (QCoreApplication* app = QCoreApplication::instance();
        app && app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
}

void PresetsUI::RetranslateForm()
{
    label->setText(trPresets("Presets"));
    bnExport->setToolTip(trPresets("Export Preset"));
    bnImport->setToolTip(trPresets("Import Preset"));
}

void PresetsUI::Connect(Presets* presets, QObject* panel, const char* activatedSlot, const char* getParamsSlot,
                        const char* validateSlot)
{
    store = presets;
    connect(store, SIGNAL(changed(QString, int)), this, SLOT(OnPresets_changed(QString, int)));
    connect(this, SIGNAL(activatedPreset(QString)), panel, activatedSlot, Qt::DirectConnection);
    connect(this, SIGNAL(getParams(Presets::Preset::ptr_t&)), panel, getParamsSlot, Qt::DirectConnection);
    if (validateSlot && *validateSlot)
        connect(this, SIGNAL(validate(bool, const Presets::Preset*, bool&)), panel, validateSlot,
                Qt::DirectConnection);
    bnImport->setEnabled(true);
    bnExport->setEnabled(false);
    bnCustomAction->setEnabled(false);
    Qorva::Style::setIcon(bnImport, "components/load", "None");
    Qorva::Style::setIcon(bnExport, "components/save", "None");
    Qorva::Style::setIcon(bnCustomAction, "components/add", "None");
    connect(bnImport, &QToolButton::clicked, this, &PresetsUI::OnImport_clicked);
    connect(bnExport, &QToolButton::clicked, this, &PresetsUI::OnExport_clicked);
    connect(bnCustomAction, &QToolButton::clicked, this, &PresetsUI::OnBnCustomAction_clicked);
    cbPresets->setInsertPolicy(QComboBox::NoInsert);
    cbPresets->setDuplicatesEnabled(true);
    FillPresets();
    connect(cbPresets, QOverload<int>::of(&QComboBox::activated), this, &PresetsUI::OnCbPresets_activated);
    cbPresets->installEventFilter(this);
}

void PresetsUI::FillPresets()
{
    const QSignalBlocker blocker(cbPresets);
    cbPresets->clear();
    cbPresets->addItem(trFilters("Default"), kDefault);
    cbPresets->insertSeparator(1);
    bool inBuiltIns = false;
    const QColor disabledText = cbPresets->palette().color(QPalette::Disabled, QPalette::WindowText);
    for (const auto& [name, payload] : store->presets) {
        QString text = name;
        if (isBuiltIn(name)) {
            text = builtInText(name);
            inBuiltIns = true;
        } else if (inBuiltIns) {
            cbPresets->insertSeparator(cbPresets->count());
            inBuiltIns = false;
        }
        cbPresets->addItem(text, name);
        bool valid = true;
        emit validate(true, payload.get(), valid);
        if (!valid)
            cbPresets->setItemData(cbPresets->count() - 1, disabledText, Qt::ForegroundRole);
    }
    if (!store->presets.empty())
        cbPresets->insertSeparator(cbPresets->count());
    cbPresets->addItem(trFilters("Custom"), kCustom);
    cbPresets->setMaxVisibleItems(std::min(cbPresets->count(), 50));
}

void PresetsUI::SelectPreset(const QString& name)
{
    const int last = cbPresets->count() - 1;
    int target = last;
    if (name.isEmpty() || name == kDefault)
        target = 0;
    else if (name != kCustom)
        if (const int found = cbPresets->findData(name); found >= 0)
            target = found;
    if (cbPresets->currentIndex() != target)
        cbPresets->setCurrentIndex(target);
}

void PresetsUI::SelectCustom()
{
    const QSignalBlocker blocker(cbPresets);
    SelectPreset(kCustom);
}

bool PresetsUI::HasUserPresets() const
{
    const int n = cbPresets->count();
    if (n < 4)
        return false;
    const QString name = cbPresets->itemData(n - 3).toString();
    return !name.isEmpty() && !isBuiltIn(name);
}

void PresetsUI::SetState(State next, bool selectCustom)
{
    if (next == currentState) {
        if (selectCustom && cbPresets->currentIndex() != cbPresets->count() - 1)
            SelectCustom();
        bnExport->setEnabled(currentState != Naming && HasUserPresets());
        return;
    }
    if (cbPresets->isEditable()) {
        Qorva::GUI::SetComboEditable(cbPresets, false);
        if (auto* popup = qobject_cast<Qorva::GUI::PopupDialog*>(parent()))
            QTimer::singleShot(0, popup, &Qorva::GUI::PopupDialog::SetEnabledKeyboard);
    }
    currentState = next;
    const bool exportable = HasUserPresets();
    switch (currentState) {
    case Idle:
        Qorva::Style::setIcon(bnCustomAction, "components/add", "None");
        bnCustomAction->setToolTip(QString());
        bnCustomAction->setEnabled(false);
        break;
    case Stored:
        Qorva::Style::setIcon(bnCustomAction, "components/delete", "None");
        bnCustomAction->setToolTip(trFilters("Delete custom preset"));
        bnCustomAction->setEnabled(!isBuiltIn(cbPresets->currentData().toString()));
        break;
    case Unsaved:
        Qorva::Style::setIcon(bnCustomAction, "components/add", "None");
        bnCustomAction->setToolTip(trFilters("Save custom preset"));
        bnCustomAction->setEnabled(true);
        break;
    case Naming:
        Qorva::Style::setIcon(bnCustomAction, "components/cancel", "None");
        bnCustomAction->setToolTip(trFilters("Cancel save custom preset"));
        bnCustomAction->setEnabled(true);
        break;
    }
    bnImport->setEnabled(currentState != Naming);
    bnExport->setEnabled(currentState != Naming && exportable);
    if (selectCustom)
        SelectCustom();
}

void PresetsUI::UpdateState()
{
    const int index = cbPresets->currentIndex();
    State next = currentState;
    if (index != cbPresets->count() - 1 || index < 0) {
        const QString name = index > 0 ? cbPresets->itemData(index).toString() : QString();
        next = (index <= 0 || name == kDefault || isBuiltIn(name)) ? Idle : Stored;
    }
    SetState(next, false);
}

void PresetsUI::ActivatePreset(QString key)
{
    const QSignalBlocker blocker(cbPresets);
    SelectPreset(key);
    if (key == kDefault)
        SetState(Idle, false);
    else if (key == kCustom)
        SetState(Unsaved, true);
    else
        UpdateState();
}

void PresetsUI::OnCbPresets_activated(int index)
{
    if (cbPresets->isEditable())
        return;
    if (index == cbPresets->count() - 1) {
        SetState(currentState == Unsaved ? Unsaved : Idle, false);
        return;
    }
    if (index == 0) {
        SetState(Idle, false);
        emit activatedPreset(kDefault);
        return;
    }
    const QString name = cbPresets->itemData(index).toString();
    const auto it = store->presets.find(name);
    if (it == store->presets.end()) {
        SetState(Idle, true);
        return;
    }
    bool valid = true;
    emit validate(false, it->second.get(), valid);
    if (!valid) {
        SetState(Idle, true);
        return;
    }
    SetState(isBuiltIn(name) ? Idle : Stored, false);
    emit activatedPreset(name);
}

void PresetsUI::OnBnCustomAction_clicked()
{
    switch (currentState) {
    case Naming: SetState(Unsaved, false); break;
    case Unsaved: {
        bnCustomAction->setFocus();
        currentState = Naming;
        bnExport->setEnabled(false);
        bnImport->setEnabled(false);
        bnCustomAction->setToolTip(trFilters("Cancel save custom preset"));
        Qorva::Style::setIcon(bnCustomAction, "components/cancel", "None");
        Qorva::GUI::SetComboEditable(cbPresets, true);
        if (auto* popup = qobject_cast<Qorva::GUI::PopupDialog*>(parent()))
            popup->SetIgnoreKeyboard();
        QLineEdit* editor = cbPresets->lineEdit();
        if (!editor)
            break;
        editor->setCompleter(nullptr);
        editor->setText(store->NewCustomName());
        editor->selectAll();
        cbPresets->setFocus();
        connect(editor, &QLineEdit::returnPressed, this, &PresetsUI::OnCustomEditingFinished, Qt::UniqueConnection);
        break;
    }
    case Stored: {
        const QString name = cbPresets->currentData().toString();
        {
            const QSignalBlocker blocker(cbPresets);
            const int index = cbPresets->currentIndex();
            cbPresets->removeItem(index);
            RemoveRedundantSeparator(index);
            SetState(Unsaved, true);
        }
        const ChangingBar mark(this);
        store->Erase(name);
        break;
    }
    case Idle: break;
    }
}

bool PresetsUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbPresets && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && cbPresets->isEditable() &&
            cbPresets->hasFocus()) {
            QTimer::singleShot(0, this, &PresetsUI::OnBnCustomAction_clicked);
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PresetsUI::InsertAndStore(const QString& name, const Presets::Preset::ptr_t& payload)
{
    int index = cbPresets->count() - 2;
    if (const auto after = store->presets.lower_bound(name); after != store->presets.end())
        if (const int found = cbPresets->findData(after->first); found >= 0)
            index = found;
    cbPresets->insertItem(index, name, name);
    InsertBuiltinSeparator(index);
    cbPresets->setCurrentIndex(index);
    cbPresets->setMaxVisibleItems(std::min(cbPresets->count(), 50));
    const ChangingBar mark(this);
    store->Set(name, payload);
    emit store->changed(name, 0);
}

void PresetsUI::OnCustomEditingFinished()
{
    auto* editor = qobject_cast<QLineEdit*>(sender());
    if (!editor)
        editor = cbPresets->lineEdit();
    const QString text = editor ? editor->text() : QString();
    if (text.isEmpty())
        return;
    const QString title = Qorva::productDisplayName();
    if (text == kDefault || text == kCustom) {
        QorvaMessageBox::critical(this, title, trFilters("Preset name \"%1\" reservied").arg(text),
                                  QDialogButtonBox::Ok);
        cbPresets->setFocus();
        return;
    }
    const int shown = cbPresets->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (shown > 0 && QorvaMessageBox::question(this, title,
                                               trFilters("Preset name \"%1\" already exist, override ?").arg(text),
                                               QDialogButtonBox::Yes | QDialogButtonBox::No) != QDialogButtonBox::Yes) {
        cbPresets->setFocus();
        return;
    }
    Presets::Preset::ptr_t payload;
    emit getParams(payload);
    if (!payload || payload->IsDefault()) {
        SetState(Idle, false);
        return;
    }
    {
        const QSignalBlocker blocker(cbPresets);
        if (shown < 0) {
            InsertAndStore(text, payload);
        } else {
            cbPresets->setCurrentIndex(shown);
            if (store->presets.count(text) != 0) {
                const ChangingBar mark(this);
                store->Set(text, payload);
                emit store->changed(text, 1);
            } else {
                // "Default" or a built-in preset shown under this text: the user preset gets a number.
                QString name;
                for (int k = 1; name.isEmpty() || store->presets.count(name) != 0; ++k)
                    name = QStringLiteral("%1%2").arg(text).arg(k);
                InsertAndStore(name, payload);
            }
        }
    }
    SetState(Stored, false);
}

void PresetsUI::InsertBuiltinSeparator(int& index)
{
    if (index > 0 && isBuiltIn(cbPresets->itemData(index - 1).toString())) {
        cbPresets->insertSeparator(index);
        ++index;
    }
}

void PresetsUI::RemoveRedundantSeparator(int index)
{
    const int n = cbPresets->count();
    if (index < 0 || index >= n || !cbPresets->itemText(index).isEmpty())
        return;
    if (index == 0 || index == n - 1 || cbPresets->itemText(index - 1).isEmpty())
        cbPresets->removeItem(index);
}

void PresetsUI::OnPresets_changed(QString key, int action)
{
    if (changingBar == this)
        return;
    if (action == 2) {
        const int index = cbPresets->findData(key);
        if (index < 0)
            return;
        const QSignalBlocker blocker(cbPresets);
        const bool wasCurrent = index == cbPresets->currentIndex();
        cbPresets->removeItem(index);
        RemoveRedundantSeparator(index);
        if (wasCurrent) {
            SelectPreset(kCustom);
            SetState(Unsaved, true);
        }
        return;
    }
    if (action != 0)
        return;
    bool update = key.isEmpty();
    QString remembered = cbPresets->currentData().toString();
    if (!key.isEmpty()) {
        const int index = cbPresets->findData(key);
        if (index > 0 && index == cbPresets->currentIndex()) {
            remembered = key;
            update = true;
        }
    }
    FillPresets();
    const QSignalBlocker blocker(cbPresets);
    SelectPreset(remembered);
    if (update)
        UpdateState();
}

void PresetsUI::Retranslate()
{
    RetranslateForm();
    const int n = cbPresets->count();
    if (n == 0)
        return;
    cbPresets->setItemText(0, trFilters("Default"));
    cbPresets->setItemText(n - 1, trFilters("Custom"));
    const QByteArray family = store ? store->familyName.toUtf8() : QByteArray();
    for (int i = 0; i < n; ++i)
        if (const QString name = cbPresets->itemData(i).toString(); isBuiltIn(name))
            cbPresets->setItemText(i, builtInText(name, family));
}

void PresetsUI::OnExport_clicked()
{
    ExportPresetsDialog dialog(store, this);
    dialog.exec();
}

void PresetsUI::OnImport_clicked()
{
    ImportPresetsDialog dialog(store, this);
    dialog.exec();
}

} // namespace Qorva::Document
