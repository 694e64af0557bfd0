/*
 * Builds a menu with one checkable action per level of vx::kLevelRange and keeps it in step with
 * the digit on the button. A menu choice and a call from code both go through setValue, the one
 * place that announces a change. Each action carries its level as data, which setValue and
 * describe read back; describe rewrites tips and leaves the level alone.
 */
#include "app/levelbutton.h"
#include "output/utf8.h"

#include "sheets/sheet.h"

#include <QActionGroup>
#include <QMenu>

namespace {

using vx::FromUtf8;

} // namespace

LevelButton::LevelButton(QWidget* parent)
    : QToolButton(parent), value_(vx::kLevelRange.value), levels_(new QActionGroup(this)) {
    setPopupMode(QToolButton::InstantPopup);
    setAccessibleName(QStringLiteral("Niveau"));
    auto* menu = new QMenu(this);
    menu->setToolTipsVisible(true);
    for (int level = vx::kLevelRange.min; level <= vx::kLevelRange.max; ++level) {
        QAction* action = menu->addAction(
            QStringLiteral("Niveau %1 : %2").arg(level).arg(FromUtf8(vx::LevelName(level))));
        action->setCheckable(true);
        action->setChecked(level == value_);
        action->setData(level);
        levels_->addAction(action);
        connect(action, &QAction::triggered, this, [this, level] { setValue(level); });
    }
    setMenu(menu);
    setText(QString::number(value_));
}

void LevelButton::setValue(int level) {
    // Choosing the level already set stops here, so it emits nothing.
    if (level == value_ || level < vx::kLevelRange.min || level > vx::kLevelRange.max)
        return;
    value_ = level;
    for (QAction* action : levels_->actions())
        action->setChecked(action->data().toInt() == level);
    setText(QString::number(level));
    // Emitted last, so a slot that reads value() finds the new level.
    emit valueChanged(level);
}

void LevelButton::describe(vx::Kind kind) {
    QStringList lines{QStringLiteral("Niveau des exercices (%1) :")
                          .arg(FromUtf8(vx::InfoOf(kind).caption).trimmed())};
    for (QAction* action : levels_->actions()) {
        const int level = action->data().toInt();
        const QString description = FromUtf8(vx::LevelDescription(kind, level));
        action->setToolTip(description);
        // Name and description go in through one arg call, so a "%3" inside the name is not
        // replaced.
        lines << QStringLiteral("%1 %2 : %3")
                     .arg(level)
                     .arg(FromUtf8(vx::LevelName(level)), description);
    }
    lines << QStringLiteral("La table des nombres premiers n'a pas de niveau.");
    setToolTip(lines.join(QLatin1Char('\n')));
}
