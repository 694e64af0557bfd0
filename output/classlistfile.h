// Reading a class list from a file the teacher names: the window's "Ouvrir
// une liste…" and the command line's --names read it here, so that both
// refuse the same files and take the same names from the others.
//
// The file is opened without waiting (O_NONBLOCK): a named pipe that another
// user left in a class share opens at once instead of blocking until someone
// writes to it. Anything that is not a regular file (a folder, a pipe, a
// device such as /dev/zero, a socket) is then refused, from the open file
// itself, before a byte is read; and at most kMaxClassListBytes + 1 bytes
// are read, whatever size the file claims.
#pragma once

#include "sheets/classlist.h"

#include <QString>

namespace vx {

// A class list larger than this is no class list: kMaxNames names of
// kMaxNameLength characters take far less.
inline constexpr qint64 kMaxClassListBytes = 1 << 20;

enum class ClassListFileFault {
    None,       // read: `list` says what it holds
    Unreadable, // cannot be opened or read: `error` says why
    Folder,
    NotRegular, // a pipe, a device, a socket
    TooLarge,   // more than kMaxClassListBytes
};

struct ClassListFile {
    ClassListFileFault fault = ClassListFileFault::None;
    int error = 0; // the system's error number, for Unreadable
    ClassList list;
};

// The list is read with `options` (ParseClassList).
ClassListFile ReadClassListFile(const QString& path, const ClassListOptions& options = {});

} // namespace vx
