// Remembers the window's settings between runs in their INI file (beside a
// portable program, in the user's configuration folder for an installed
// one): read once when the window is first shown, written once when it is
// closed. Values are applied through the controls' ordinary setters, so they
// raise the same change events as the user's edits.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vx {

class FormStorage {
public:
    // section: the window's class name, which names the file's main section.
    FormStorage(QWidget* window, QString section);

    void setFileName(const QString& path) { fileName_ = path; }
    const QString& fileName() const { return fileName_; }

    // A stored property, under the key "component_property". `set` gets the
    // stored text, blanks around it removed; it is only called when the key
    // is present.
    void addProperty(const QString& key, std::function<QString()> get,
                     std::function<void(const QString&)> set);
    // A stored list, in a section of its own named main section + "." + key.
    // `set` is only called with a non-empty list.
    void addList(const QString& key, std::function<QStringList()> get,
                 std::function<void(const QStringList&)> set);

    // A list the file no longer keeps, in a section of its own as addList
    // has it: at restore, a non-empty list is handed to `moveAway`; once
    // that returned true the next save removes the section from the file.
    // Until then (it returned false: the list could not be kept elsewhere)
    // the file keeps it as it is.
    void addRetiredList(const QString& key, std::function<bool(const QStringList&)> moveAway);

    // At most this many items of a stored list are read: a list of
    // instruction texts holds a few dozen.
    static constexpr int kMaxListItems = 10000;

    // Reads the file: the window's placement, then the properties in the
    // order they were added. `unplaced` runs when no stored rectangle
    // applies (the window then places itself), before the stored show state
    // (maximized, minimized) is applied. A file that is no settings file
    // (binary, or far too large) is set aside under a name of its own
    // (SetAsideName) so that closing writes a fresh one; `notice` then gets,
    // in French, what was found and done, as it does for a file that cannot
    // be read at all. Left empty otherwise.
    void restore(const std::function<void()>& unplaced, QString* notice = nullptr);

    // Writes the file in one pass: version, placement, then the properties.
    // The file is read again first, and a property is written only when
    // this window changed it since it was restored, or when the file lacks
    // it: a second window of the program, closed earlier, keeps what it
    // wrote. `closing` is true on a close request (Visible = 0), false when
    // written only as the window is destroyed. On failure returns false with
    // "Impossible d'écrire dans <path>" and the reason in `error`; the old
    // file stays whole.
    bool save(bool closing, QString* error);

    bool wasRead() const { return read_; }

    // The whole number a stored text holds; 0 for anything else.
    static int ToInt(const QString& text);

    // The name a settings file that cannot be used is kept under, beside
    // it: "<name>.bad", or "<name>.bad2", "<name>.bad3"... when taken, so
    // nothing is ever replaced.
    static QString SetAsideName(const QString& path);

private:
    void rememberRestored();

    struct Entry {
        QString key;
        std::function<QString()> get;
        std::function<void(const QString&)> set;
        std::function<QStringList()> getList;
        std::function<void(const QStringList&)> setList;
        // What the window held once restored, to tell this window's changes.
        QStringList restored;
        std::function<bool(const QStringList&)> moveAway;
        bool moved = false; // a retired list, kept elsewhere now
    };

    QWidget* window_;
    QString section_;
    QString fileName_;
    std::vector<Entry> entries_;
    bool read_ = false;
};

// A whole number within [min, max], blanks around it forgiven; nothing
// for any other text.
std::optional<int> WholeIn(const QString& text, int min, int max);

// A switch stored as "True" or "False"; anything else leaves it as it is.
void AddFlag(FormStorage& storage, const QString& key, bool* value);

// Rows kept as a list of their own, each as `text` writes it: read back all
// of them or, when one is not readable (`read` gives nothing) or there are
// more than `most`, none, the rows left as they were; half a list restored
// would look like the teacher's without being it.
template <typename Row>
void AddRows(FormStorage& storage, const QString& key, std::vector<Row>* rows, int most,
             QString (*text)(const Row&), std::optional<Row> (*read)(const QString&)) {
    storage.addList(
        key,
        [rows, text] {
            QStringList items;
            for (const Row& row : *rows)
                items << text(row);
            return items;
        },
        [rows, most, read](const QStringList& items) {
            if (items.size() > most)
                return;
            std::vector<Row> out;
            for (const QString& item : items) {
                std::optional<Row> row = read(item);
                if (!row)
                    return;
                out.push_back(std::move(*row));
            }
            *rows = std::move(out);
        });
}

// The window's stored rectangle (left, top, right, bottom in screen pixels)
// as the window takes it: kept where it lies when any part of it is on one of
// the screens' available areas; when it lies wholly off all of them (a
// monitor unplugged since), or is larger than any screen can be, moved onto
// the nearest one and made no larger than it. Out-of-range values are clamped, never overflow. A
// null QRect for an empty rectangle (left not less than right).
QRect PlaceOnScreens(qint64 left, qint64 top, qint64 right, qint64 bottom,
                     const QList<QRect>& areas);

} // namespace vx
