#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vx {

bool InstallQtFrench(QCoreApplication& app) {
    // Owned by the application, so it lives as long as the texts are shown.
    auto* translator = new QTranslator(&app);
    // "qt_fr" gathers the catalogues of Qt's modules (qtbase_fr and others).
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qt"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace vx
