/*
 * Ties the rows of the setting table to live widgets: the constructor resolves one widget per row
 * into controls_, and later calls look it up by setting id. The widgets hold the values; no copy
 * is kept here. Values pass through small helpers that try the widget classes in turn, so the rest
 * deals in plain numbers and texts. Reading runs from the widgets to settings(), style() or
 * values(); writing comes from the design values or, through the callbacks store() registers, from
 * saved text.
 */
#include "app/settingcontrols.h"
#include "output/utf8.h"

#include "app/formstorage.h"
#include "app/levelbutton.h"
#include "app/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace vx {

namespace {

using vx::FromUtf8;

using vx::Utf8;

// The control types that give each type of setting.
bool Fits(const QWidget* control, SettingType type) {
    // NumberOf, SetNumber, TextOf and SetText use their last cast without a test, so what passes
    // here must be a type those helpers try. A new control type needs adding here, there and in
    // connectChanges.
    switch (type) {
    case SettingType::Whole:
        return qobject_cast<const NumberField*>(control) ||
               qobject_cast<const LevelButton*>(control);
    case SettingType::Text:
        return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control);
    case SettingType::Switch:
        return qobject_cast<const QCheckBox*>(control);
    }
    return false;
}

// Whole numbers and switches (1 for checked). A number field gives the value
// its text stands for right now, typed and not yet committed.
int NumberOf(const QWidget* control) {
    if (const auto* field = qobject_cast<const NumberField*>(control))
        return field->typedValue();
    if (const auto* level = qobject_cast<const LevelButton*>(control))
        return level->value();
    return qobject_cast<const QCheckBox*>(control)->isChecked() ? 1 : 0;
}

// A number field brings the value into its range; the level button leaves
// itself as it is for what is no level.
void SetNumber(QWidget* control, int value) {
    if (auto* field = qobject_cast<NumberField*>(control))
        field->setValue(value);
    else if (auto* level = qobject_cast<LevelButton*>(control))
        level->setValue(value);
    else
        qobject_cast<QCheckBox*>(control)->setChecked(value != 0);
}

QString TextOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return qobject_cast<const QComboBox*>(control)->currentText();
}

void SetText(QWidget* control, const QString& text) {
    // On a combo box that is not editable, a text missing from its list leaves the selection as it
    // was.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else
        qobject_cast<QComboBox*>(control)->setCurrentText(text);
}

} // namespace

SettingControls::SettingControls(QWidget* window) {
    for (const SheetSettingInfo& info : SheetSettingTable()) {
        const QString name = FromUtf8(info.control);
        QWidget* control = window->findChild<QWidget*>(name);
        // The type counts as much as the name: a check box found for a Whole setting is refused
        // like a missing control.
        if (!control || !Fits(control, info.type))
            qFatal("the window has no control %s to give the setting %s", qPrintable(name),
                   qPrintable(FromUtf8(info.option)));
        // One push per row keeps index i of controls_ on row i of the table; control() relies on
        // it.
        controls_.push_back(control);
    }
}

QWidget* SettingControls::control(SettingId id) const {
    const auto table = SheetSettingTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].id == id)
            return controls_[i];
    }
    return nullptr;
}

void SettingControls::applyDesignValues() const {
    for (const SheetSettingInfo& info : SheetSettingTable()) {
        QWidget* w = control(info.id);
        if (info.type == SettingType::Text) {
            SetText(w, FromUtf8(info.designText));
            continue;
        }
        // The range goes in before the value, since a spin box clamps to the range in force: with
        // 0 to 99 still set, a design value of 500 would end as 99.
        if (auto* field = qobject_cast<NumberField*>(w))
            field->setRange(info.range.min, info.range.max);
        SetNumber(w, info.range.value);
    }
}

// The connections end when `context` is destroyed, so whatever `changed` refers to must live at
// least that long.
void SettingControls::connectChanges(QObject* context, const std::function<void()>& changed) const {
    for (QWidget* w : controls_) {
        // textChanged fires while digits are being typed, in step with NumberOf, which reads the
        // typed value before it is committed.
        if (auto* field = qobject_cast<NumberField*>(w))
            QObject::connect(field, &QSpinBox::textChanged, context, changed);
        else if (auto* level = qobject_cast<LevelButton*>(w))
            QObject::connect(level, &LevelButton::valueChanged, context, changed);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            QObject::connect(edit, &QLineEdit::textChanged, context, changed);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            QObject::connect(combo, &QComboBox::currentTextChanged, context, changed);
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            QObject::connect(box, &QCheckBox::toggled, context, changed);
    }
}

QString SettingControls::storedText(const SheetSettingInfo& info) const {
    const QWidget* w = control(info.id);
    switch (info.type) {
    case SettingType::Text:
        return TextOf(w);
    case SettingType::Switch:
        return NumberOf(w) ? QStringLiteral("True") : QStringLiteral("False");
    case SettingType::Whole:
        break;
    }
    return QString::number(NumberOf(w));
}

void SettingControls::restore(const SheetSettingInfo& info, const QString& text) const {
    QWidget* w = control(info.id);
    switch (info.type) {
    case SettingType::Text:
        SetText(w, text);
        return;
    case SettingType::Switch:
        // Anything else than True or False leaves the box as it is.
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            SetNumber(w, 1);
        else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            SetNumber(w, 0);
        return;
    case SettingType::Whole:
        // The field's own range limits the result: a stored 500 comes back as 40 in a field that
        // ends at 40. The ranges from applyDesignValues must therefore be set before a restore.
        SetNumber(w, FormStorage::ToInt(text));
        return;
    }
}

// Both callbacks keep `this` and the address of `info`, so this object and the table row must
// outlive the storage's use of them.
void SettingControls::store(FormStorage& storage, const SheetSettingInfo& info) const {
    storage.addProperty(
        FromUtf8(info.storedKey), [this, &info] { return storedText(info); },
        [this, &info](const QString& text) { restore(info, text); });
}

SheetSettings SettingControls::settings() const {
    SheetSettings settings;
    for (const SheetSettingInfo& info : SheetSettingTable()) {
        const QWidget* w = control(info.id);
        // The row says where its value goes: `text` points to a string member of SheetSettings,
        // `setNumber` is called with a number or a switch's 0 or 1. A row with neither is skipped.
        if (info.text)
            settings.*info.text = Utf8(TextOf(w));
        else if (info.setNumber)
            info.setNumber(settings, NumberOf(w));
    }
    return settings;
}

SheetStyle SettingControls::style() const {
    SheetStyle style;
    style.large = NumberOf(control(SettingId::Large)) != 0;
    return style;
}

QStringList SettingControls::values() const {
    QStringList values;
    for (const SheetSettingInfo& info : SheetSettingTable())
        values << storedText(info);
    return values;
}

} // namespace vx
