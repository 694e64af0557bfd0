// What the window keeps in its settings file between runs, and in which
// order: the sheet settings under the setting table's keys, the window's own
// values (copies to print, pane heights, the list of instruction texts, the
// table's step, the edit switch, "Recto verso") between them where the file
// has always had them, then the last graded test composed, then the last
// choice of "Questions flash…". The order is one
// table (windowsettings.cpp), so that the file a teacher keeps reads the same
// from one version to the next.
#pragma once

#include "app/formstorage.h"

#include <QString>

#include <functional>

class NumberField;
class QWidget;
namespace Ui {
class TfrmVexalor;
}
namespace vx {
class SettingControls;
struct TestComposition;
struct FlashComposition;
} // namespace vx

class WindowSettings {
public:
    // What the window's own stored values reach beyond its controls.
    struct Values {
        // The edit switch's handler, run when a restored state differs from
        // the box's, as a click would.
        std::function<void()> editSwitched;
        // "Recto verso" of the versions dialog.
        bool* duplex = nullptr;
        // The last graded test composed, and where its class list, no longer
        // kept in the settings file, moves to (true once kept there).
        vx::TestComposition* evaluation = nullptr;
        std::function<bool(const vx::TestComposition&)> moveClassList;
        // The last choice of "Questions flash…".
        vx::FlashComposition* flash = nullptr;
    };

    WindowSettings(QWidget* window, Ui::TfrmVexalor& ui, const vx::SettingControls& controls,
                   Values values);

    const QString& path() const { return FormStorage1.fileName(); }
    void setPath(const QString& path) { FormStorage1.setFileName(path); }
    bool wasRead() const { return FormStorage1.wasRead(); }

    // Reads the file once the window is first shown; without a stored
    // placement the window goes to the middle of its screen. `notice` gets
    // what was wrong with the file, in French.
    void restore(QString* notice);
    // Writes the file (FormStorage::save); true without writing when the
    // program keeps no settings (no path).
    bool save(bool closing, QString* error);

private:
    // One row of the file's order, a sheet setting or one of the window's own
    // values (windowsettings.cpp).
    struct StoredValue;
    static const StoredValue kStoredValues[];

    void storeValues();
    void storeCorrectionCopies(const QString& key);
    void storeSheetCopies(const QString& key);
    void storeUpperPane(const QString& key);
    void storeLowerPane(const QString& key);
    void storeInstructionTexts(const QString& key);
    void storeIncrement(const QString& key);
    void storeEditSwitch(const QString& key);
    void storeDuplex(const QString& key);
    // A whole number, as digits.
    void storeNumber(const QString& key, NumberField* field);
    // A check box is stored as "True" or "False"; anything else leaves it as
    // it is. `apply` gets the restored state.
    void storeSwitch(const QString& key, std::function<bool()> get,
                     std::function<void(bool)> apply);

    QWidget* window_;
    Ui::TfrmVexalor& ui_;
    const vx::SettingControls& controls_;
    Values values_;
    vx::FormStorage FormStorage1;
};
