#include "app/windowsettings.h"

#include "app/flashcomposition.h"
#include "app/numberfield.h"
#include "app/richpane.h"
#include "app/settingcontrols.h"
#include "app/testcomposition.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include <algorithm>
#include <optional>
#include <vector>

// A sheet setting, under the key the setting table gives it; or one of the
// window's own values, under a key written out rather than made from the
// control's name, so that renaming a control keeps the teachers' settings.
struct WindowSettings::StoredValue {
    std::optional<vx::SettingId> setting;
    const char* key = nullptr;
    void (WindowSettings::*store)(const QString& key) = nullptr;
};

// The order of the settings file. Keys added later (the level, last) go
// after all of these; missing from a file, a setting keeps its design value,
// and a stored value other than the design's shows the change indicator.
const WindowSettings::StoredValue WindowSettings::kStoredValues[] = {
    {vx::SettingId::Title},
    {vx::SettingId::Questions},
    {{}, "RxRichEdit1_Height", &WindowSettings::storeUpperPane},
    {{}, "spedtCorriges_Value", &WindowSettings::storeCorrectionCopies},
    {{}, "spedtSujets_Value", &WindowSettings::storeSheetCopies},
    {vx::SettingId::Separator},
    {vx::SettingId::Spacing},
    // Before the instruction's text, which filling the list would replace.
    {{}, "cb1_Items", &WindowSettings::storeInstructionTexts},
    {vx::SettingId::Instruction},
    {vx::SettingId::Bound},
    {{}, "spMaxPremier_Increment", &WindowSettings::storeIncrement},
    {{}, "RxRichEdit2_Height", &WindowSettings::storeLowerPane},
    {{}, "ckbEdite_Checked", &WindowSettings::storeEditSwitch},
    {vx::SettingId::Notation},
    {{}, "ckbRectoVerso_Checked", &WindowSettings::storeDuplex},
    {vx::SettingId::Large},
    {vx::SettingId::Level},
};

WindowSettings::WindowSettings(QWidget* window, Ui::TfrmVexalor& ui,
                               const vx::SettingControls& controls, Values values)
    : window_(window), ui_(ui), controls_(controls), values_(std::move(values)),
      FormStorage1(window, QStringLiteral("TfrmVexalor")) {
    storeValues();
}

void WindowSettings::storeValues() {
    std::vector<vx::SettingId> stored;
    for (const StoredValue& value : kStoredValues) {
        if (value.setting) {
            controls_.store(FormStorage1, vx::SettingOf(*value.setting));
            stored.push_back(*value.setting);
        } else {
            (this->*value.store)(QString::fromLatin1(value.key));
        }
    }
    // A sheet setting the order does not name yet is kept all the same,
    // after the others: a teacher's setting is never dropped.
    for (const vx::SheetSettingInfo& info : vx::SheetSettingTable()) {
        if (std::find(stored.begin(), stored.end(), info.id) == stored.end())
            controls_.store(FormStorage1, info);
    }
    // The last graded test composed, then the last questions flash, after
    // everything else.
    vx::StoreComposition(FormStorage1, *values_.evaluation, values_.moveClassList);
    vx::StoreFlashComposition(FormStorage1, *values_.flash);
}

void WindowSettings::storeCorrectionCopies(const QString& key) {
    storeNumber(key, ui_.spedtCorriges);
}

void WindowSettings::storeSheetCopies(const QString& key) {
    storeNumber(key, ui_.spedtSujets);
}

void WindowSettings::storeNumber(const QString& key, NumberField* field) {
    FormStorage1.addProperty(
        key, [field] { return QString::number(field->typedValue()); },
        [field](const QString& v) { field->setValue(vx::FormStorage::ToInt(v)); });
}

void WindowSettings::storeUpperPane(const QString& key) {
    FormStorage1.addProperty(
        key, [this] { return QString::number(ui_.RxRichEdit1->height()); },
        [this](const QString& v) {
            const QList<int> sizes = ui_.Splitter1->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            const int height = qMax(ui_.RxRichEdit1->minimumHeight(), vx::FormStorage::ToInt(v));
            ui_.Splitter1->setSizes({height, qMax(0, total - height)});
        });
}

void WindowSettings::storeLowerPane(const QString& key) {
    // Written, never applied: only the upper pane's height lasts, the lower
    // one takes the rest.
    FormStorage1.addProperty(
        key, [this] { return QString::number(ui_.RxRichEdit2->height()); }, [](const QString&) {});
}

void WindowSettings::storeInstructionTexts(const QString& key) {
    FormStorage1.addList(
        key,
        [this] {
            QStringList items;
            for (int i = 0; i < ui_.cb1->count(); ++i)
                items << ui_.cb1->itemText(i);
            return items;
        },
        [this](const QStringList& items) {
            const QString text = ui_.cb1->currentText();
            ui_.cb1->clear();
            ui_.cb1->addItems(items);
            ui_.cb1->setCurrentText(text);
        });
}

void WindowSettings::storeIncrement(const QString& key) {
    FormStorage1.addProperty(
        key, [this] { return QString::number(ui_.spMaxPremier->singleStep()); },
        [this](const QString& v) { ui_.spMaxPremier->setSingleStep(vx::FormStorage::ToInt(v)); });
}

void WindowSettings::storeEditSwitch(const QString& key) {
    storeSwitch(
        key, [this] { return ui_.ckbEdite->isChecked(); },
        [this](bool on) {
            // A restored state that differs from the box's runs its click
            // handler, as a click would.
            if (on != ui_.ckbEdite->isChecked()) {
                ui_.ckbEdite->setChecked(on);
                values_.editSwitched();
            }
        });
}

void WindowSettings::storeDuplex(const QString& key) {
    bool* duplex = values_.duplex;
    storeSwitch(
        key, [duplex] { return *duplex; }, [duplex](bool on) { *duplex = on; });
}

void WindowSettings::storeSwitch(const QString& key, std::function<bool()> get,
                                 std::function<void(bool)> apply) {
    FormStorage1.addProperty(
        key,
        [get = std::move(get)] { return get() ? QStringLiteral("True") : QStringLiteral("False"); },
        [apply = std::move(apply)](const QString& v) {
            if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                apply(true);
            else if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                apply(false);
        });
}

void WindowSettings::restore(QString* notice) {
    FormStorage1.restore(
        [this] {
            QScreen* screen = window_->screen();
            if (!screen)
                return;
            const QRect area = screen->availableGeometry();
            QRect frame = window_->frameGeometry();
            frame.moveCenter(area.center());
            window_->move(frame.topLeft());
        },
        notice);
}

bool WindowSettings::save(bool closing, QString* error) {
    // An installed program that knows no configuration folder of the user
    // keeps no settings (vx::ChooseSettingsPath).
    if (path().isEmpty())
        return true;
    // The user's configuration folder may not exist yet; the program's own
    // folder always does.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    return FormStorage1.save(closing, error);
}
