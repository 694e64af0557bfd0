// The window's controls of the sheet settings (vx::SheetSettingTable), each
// found by the name the table gives it. What a control holds is mapped to its
// setting here, once, for the design values, the change events, the settings
// file, the settings the window reads and the change indicator.
#pragma once

#include "output/sheetlayout.h"
#include "sheets/setting_table.h"

#include <QStringList>

#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace vx {

class FormStorage;

class SettingControls {
public:
    // Finds the controls among the window's children. A control the table
    // names that the window lacks, or of a type that cannot give its setting
    // (renamed or changed in the layout alone), ends the program with its
    // name: the window would otherwise lose the teachers' stored settings.
    explicit SettingControls(QWidget* window);

    void applyDesignValues() const;
    // Calls `changed` on every change of a setting, the user's or a restore's.
    void connectChanges(QObject* context, const std::function<void()>& changed) const;
    // Keeps the setting in the settings file under the table's key: whole
    // numbers as digits, texts as they are, switches as "True" or "False".
    void store(FormStorage& storage, const SheetSettingInfo& info) const;

    // The settings and the print size the controls give now.
    SheetSettings settings() const;
    SheetStyle style() const;
    // Every setting as the settings file keeps it, in the table's order:
    // what the change indicator compares with the design values.
    QStringList values() const;

    QWidget* control(SettingId id) const;

private:
    QString storedText(const SheetSettingInfo& info) const;
    void restore(const SheetSettingInfo& info, const QString& text) const;

    std::vector<QWidget*> controls_; // in the table's order
};

} // namespace vx
