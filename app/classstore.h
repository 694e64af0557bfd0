// What the program keeps of each class between runs: its list of pupils and
// the set of test versions last written for it (each pupil's name, code and
// adaptation, with the texts the copies were printed with), so that
// "Afficher" and a code typed back give a pupil's own copy a week later.
//
// Pupils' names are personal data: they are kept in the user's own data
// folder ($XDG_DATA_HOME/Vexalor/classes, by default under
// ~/.local/share), never in the settings file, which a portable copy of the
// program carries on a USB stick. The folder is the user's alone (0700), and
// so is every file in it (0600), each written whole or not at all.
//
// One file per class, named after the class of the test's header (a header
// without a class is "sans classe"): "<name>.classe", the name's characters
// other than ASCII letters, digits, "-" and "_" written as %XX of their
// UTF-8 bytes ("4e%20B.classe"). The file is UTF-8 text, one record a line,
// each "key=value" (a "\" in a value written "\\", a line end "\n" or "\r"):
//
//   Vexalor classe 1            the first line: the format and its version
//   classe=4e B                 the class as the header names it
//   liste=Zoé Martin            the class list, one line each, as typed
//   titre=Évaluation            the texts of the set written: the title,
//   date=jeudi 17 décembre      date, duration, calculator (oui, non),
//   durée=30 min                total scaled to (0 for none) and
//   calculatrice=non            large print (oui, non), then each section
//   sur=20                      as the settings file keeps it
//   gros=non                    (kind;level;questions;quarters;instruction)
//   exercice=puiss1;2;4;4;
//   copie=CODE;0;100;Zoé Martin each pupil's copy in order: its code, large
//                               print (0, 1), the share of the items kept
//                               (percent) and the pupil's name, last
//
// A file whose first line is not that, with a line of no known key, a value
// out of range, a code that is no version of the sections, or more than a
// class holds, is refused as a whole: it is set aside beside its name
// (".bad", ".bad2"…) and the message says so, and nothing else is lost.
#pragma once

#include "sheets/evaluation.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vx {

// One pupil's copy as written.
struct WrittenCopy {
    std::string name; // empty for a version without a name
    std::string ref;
    TestAdaptation adaptation;
    bool operator==(const WrittenCopy&) const = default;
};

// The set of versions last written for a class, with the texts its copies
// were printed with (header and sections; notation and spacing are the
// window's).
struct WrittenSet {
    TestPlan texts;
    bool large = false;
    std::vector<WrittenCopy> copies; // empty: no set written
};

struct ClassRecord {
    std::string className; // as the header has it; empty for "sans classe"
    QString list;          // the class list as typed, one name a line
    WrittenSet set;
    // Nothing left to keep: the class's file goes.
    bool Empty() const { return list.trimmed().isEmpty() && set.copies.empty(); }
};

// The key a header's class is kept under: the class, blanks around it
// removed, or "sans classe".
std::string ClassKey(const std::string& className);

// The file's name for a class (see above); at most 200 bytes, a long name
// cut and followed by a digest of the whole, so that two classes never
// share a file.
QString ClassFileName(const std::string& className);

// The record as its file holds it, and back. ClassRecordOfText gives
// nothing for a text that is no record, `why` then saying in French what is
// wrong (with the line, from 1).
QByteArray ClassRecordText(const ClassRecord& record);
std::optional<ClassRecord> ClassRecordOfText(const QByteArray& text, QString* why = nullptr);

// Whether a set written serves these sections and these pupils (or
// unnamed versions): the same sections, the same names in the same order.
bool SetFits(const WrittenSet& set, const std::vector<TestSection>& sections,
             const std::vector<std::string>& names);

// A copy found by its code, and the set it belongs to.
struct FoundCopy {
    WrittenCopy copy;
    WrittenSet set;
    std::string className;
};

class ClassStore {
public:
    // The records live in `folder` (made, the user's alone, at the first
    // write).
    explicit ClassStore(QString folder);

    // $XDG_DATA_HOME/Vexalor/classes for this user, whatever folder the
    // settings file lies in; empty when the system gives no data folder
    // (nothing is then kept).
    static QString UserFolder();

    const QString& folder() const { return folder_; }
    QString pathOf(const std::string& className) const;

    // The record kept for a class; an empty one when none is kept. A file
    // that is refused or cannot be read gives an empty record and, in
    // `error`, why (in French); a refused one is set aside first, so that
    // the next write starts a fresh file without losing it.
    ClassRecord load(const std::string& className, QString* error = nullptr) const;

    // Keeps the record (an empty one removes the class's file). False, with
    // the reason in French in `error`, when it could not be written; what
    // was kept before stays as it was.
    bool save(const ClassRecord& record, QString* error) const;

    // Removes what is kept of a class, its list and its set. True when
    // nothing is left of it (also when nothing was kept).
    bool forget(const std::string& className, QString* error) const;

    // The copy of this code in the sets kept, looked for in `firstClass`'s
    // first, then in the others'.
    std::optional<FoundCopy> findCopy(const std::string& ref, const std::string& firstClass) const;

private:
    bool makeFolder(QString* error) const;

    QString folder_;
};

} // namespace vx
