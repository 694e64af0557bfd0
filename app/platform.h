// What the window asks of the operating system: where its settings file lies,
// whether a debugger is attached, whether the program runs from a removable
// drive. Split into pure parts so the tests can feed them made-up inputs.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

// The program file's full path with its extension replaced by ".ini" (".ini"
// appended when the file name has no extension).
QString SettingsPathFor(const QString& programPath);

// True when a /proc/<pid>/status text names a non-zero TracerPid.
bool TracedInStatus(const QByteArray& statusText);

// True when a debugger (any tracer) is attached to this process.
bool DebuggerAttached();

// True when the block device whose sysfs folder is given (a disk or one of its
// partitions) reports itself removable.
bool IsRemovableBlockDevice(const QString& sysfsDeviceDir);

// True when the file lies on a removable drive (a USB stick, a card, a floppy).
bool FileOnRemovableDrive(const QString& path, const QString& sysfsRoot = QStringLiteral("/sys"));

// FileOnRemovableDrive for the program file itself.
bool ExeOnRemovableDrive();

} // namespace vx
