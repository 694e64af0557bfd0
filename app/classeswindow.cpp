// The window's side of the classes kept between runs (vx::ClassStore): the
// class list of the composition, the set of versions last written for its
// class, a class forgotten. Everything goes to the user's data folder,
// never to the settings file.
#include "app/evaluationdialog.h"
#include "app/mainwindow.h"
#include "output/utf8.h"

#include <cstdio>
#include <functional>

namespace {

using vx::FromUtf8;

QString KeptSetMessage(const QString& reason) {
    return QStringLiteral("Les PDF sont écrits, mais les versions de chaque élève n'ont pas pu "
                          "être gardées : « Afficher » et un code tapé ne les redonneront pas "
                          "après la fermeture du programme.\n%1")
        .arg(reason);
}

} // namespace

vx::ClassStore TfrmVexalor::classStore() const {
    return vx::ClassStore(vx::ClassStore::UserFolder());
}

bool TfrmVexalor::moveClassList(const vx::TestComposition& composition) {
    const vx::ClassStore store = classStore();
    if (store.folder().isEmpty())
        return false; // nowhere else to keep it: it stays where it is
    QString error;
    vx::ClassRecord record = store.load(composition.test.header.className, &error);
    // A list kept already (by another copy of the program) is the one kept.
    if (!record.list.trimmed().isEmpty())
        return true;
    record.list = composition.classList;
    return store.save(record, &error);
}

void TfrmVexalor::restoreClassList(QString* notice) {
    QString error;
    const vx::ClassRecord record = classStore().load(evaluation_.test.header.className, &error);
    if (!record.list.trimmed().isEmpty())
        evaluation_.classList = record.list;
    if (!error.isEmpty())
        *notice = notice->isEmpty() ? error : *notice + QLatin1Char('\n') + error;
}

namespace {

// Keeps `list` as the class's, when it is not already; false, the teacher
// told why, when it could not be kept.
bool KeepList(const vx::ClassStore& store, const std::string& className, const QString& list,
              const std::function<void(const QString&)>& report) {
    QString error;
    vx::ClassRecord record = store.load(className, &error);
    if (record.list == list && error.isEmpty())
        return true;
    record.list = list;
    const bool kept = store.save(record, &error);
    if (!error.isEmpty())
        report(error);
    return kept;
}

} // namespace

void TfrmVexalor::keepClassList(QWidget* parent) {
    KeepList(classStore(), evaluation_.test.header.className, evaluation_.classList,
             [this, parent](const QString& error) {
                 // Ending on a signal, no box can be shown (closeOnSignal).
                 if (closingOnSignal_)
                     std::fprintf(stderr, "vexalor: %s\n", error.toLocal8Bit().constData());
                 else
                     services_.showError(parent, error);
             });
}

std::optional<QString> TfrmVexalor::switchClass(const std::string& from, const QString& list,
                                                const std::string& to) {
    const vx::ClassStore store = classStore();
    QWidget* parent = openEvaluation_ ? static_cast<QWidget*>(openEvaluation_.data()) : this;
    KeepList(store, from, list,
             [this, parent](const QString& error) { services_.showError(parent, error); });
    const vx::ClassRecord record = store.load(to);
    if (record.list.trimmed().isEmpty())
        return std::nullopt;
    return record.list;
}

void TfrmVexalor::keepWrittenSet(const vx::TestComposition& composition, const vx::TestPlan& test,
                                 const std::vector<vx::TestVersion>& versions, QWidget* parent) {
    const vx::ClassStore store = classStore();
    QString error;
    vx::ClassRecord record = store.load(test.header.className);
    record.list = composition.classList;
    record.set.texts = test;
    record.set.large = composition.large;
    record.set.copies.clear();
    for (const vx::TestVersion& version : versions)
        record.set.copies.push_back({version.name, version.ref, version.adaptation});
    if (!store.save(record, &error))
        services_.showError(parent, KeptSetMessage(error));
}

std::optional<vx::WrittenSet> TfrmVexalor::writtenSetFor(const vx::TestPlan& test,
                                                         const vx::VersionNames& names) const {
    vx::WrittenSet set = classStore().load(test.header.className).set;
    if (!vx::SetFits(set, test.sections, names.names))
        return std::nullopt;
    return set;
}

bool TfrmVexalor::forgetClass(const std::string& className, QWidget* parent) {
    const QString shown = FromUtf8(vx::ClassKey(className));
    if (!services_.confirm(parent,
                           QStringLiteral("Oublier la classe « %1 » ? La liste de ses élèves et "
                                          "les versions écrites pour eux seront effacées de cet "
                                          "ordinateur ; les PDF déjà écrits restent.")
                               .arg(shown)))
        return false;
    QString error;
    if (!classStore().forget(className, &error)) {
        services_.showError(parent, error);
        return false;
    }
    // Nothing of it is kept in memory either.
    if (vx::ClassKey(evaluation_.test.header.className) == vx::ClassKey(className))
        evaluation_.classList.clear();
    shownDraw_ = {};
    tell(QStringLiteral("La classe « %1 » est oubliée.").arg(shown));
    return true;
}

std::optional<vx::FoundCopy> TfrmVexalor::keptCopyOf(const std::string& ref) const {
    return classStore().findCopy(ref, evaluation_.test.header.className);
}
