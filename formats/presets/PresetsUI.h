#pragma once
// The presets bar at the top of an adjustment panel: a list of the family's presets and three
// buttons (export, import, and one that saves, cancels naming or deletes). It shows the family's
// store, tells the panel which preset the user picked, asks the panel for its parameters when the
// user saves, lets the user name a new preset in place and follows the changes other bars of the
// family make to the shared store.
#include "formats/presets/Presets.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace Qorva::Document {

class PresetsUI : public QWidget
{
    Q_OBJECT

public:
    enum State { Idle = 0, Stored = 1, Unsaved = 2, Naming = 3 };

    explicit PresetsUI(QWidget* parent = nullptr);

    // Binds the bar to the family's store and the panel's slots (SLOT strings; a null or empty
    // validate slot connects nothing).
    void Connect(Presets* presets, QObject* panel, const char* activatedSlot, const char* getParamsSlot,
                 const char* validateSlot);

    int state() const { return currentState; }

    QLabel* label;
    QComboBox* cbPresets;
    QToolButton* bnExport;
    QToolButton* bnImport;
    QToolButton* bnCustomAction;

signals:
    void activatedPreset(QString key);
    void getParams(Presets::Preset::ptr_t& preset);
    void validate(bool silence, const Presets::Preset* preset, bool& valid);

public slots:
    void ActivatePreset(QString key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Retranslate();
    void OnPresets_changed(QString key, int action);
    void OnCbPresets_activated(int index);
    void OnBnCustomAction_clicked();
    void OnCustomEditingFinished();
    void OnExport_clicked();
    void OnImport_clicked();

private:
    void FillPresets();
    void SetState(State next, bool selectCustom);
    void SelectPreset(const QString& name);
    void UpdateState();
    bool HasUserPresets() const;
    void InsertBuiltinSeparator(int& index);
    void RemoveRedundantSeparator(int index);
    // Adds a user entry in name order, makes it current and stores the payload under the name.
    void InsertAndStore(const QString& name, const Presets::Preset::ptr_t& payload);
    void SelectCustom();
    void RetranslateForm();

    State currentState = Idle;
    Presets* store = nullptr;
};

} // namespace Qorva::Document
