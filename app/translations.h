// Qt's own texts (the buttons of the message and input boxes, the panes'
// context menus, the file and print dialogs) in French, as the rest of the
// window is.
#pragma once

class QCoreApplication;

namespace vx {

// Installs Qt's French translations on the application. False when they are
// not found (Debian package qt6-translations-l10n); Qt's texts then stay in
// English.
bool InstallQtFrench(QCoreApplication& app);

} // namespace vx
