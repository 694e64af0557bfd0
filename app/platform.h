// What the window asks of the operating system: where its settings file and
// its preview files lie, whether a debugger is attached, whether the program
// runs from a removable drive. Split into pure parts so the tests can feed
// them made-up inputs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace vx {

// The program file's full path with its extension replaced by ".ini" (".ini"
// appended when the file name has no extension).
QString SettingsPathFor(const QString& programPath);

// The settings file's name in the user's configuration folder.
inline constexpr char kUserSettingsName[] = "vexalor.ini";

// Whether a folder exists and this process may create files in it (a
// read-only mount counts as not writable, for root too).
bool FolderWritable(const QString& folder);

using FolderTest = std::function<bool(const QString& folder)>;
using FileTest = std::function<bool(const QString& file)>;

// The folders programs of the system are installed in: the folder this build
// installs its programs to and the usual ones of a Debian system, each also
// as its real path when it goes through a link (/bin to /usr/bin).
QStringList SystemProgramFolders();

// Where the settings file lies. A program in one of `systemFolders` is an
// installed one, shared by every user of the machine: it keeps each user's
// settings in that user's configuration folder, as kUserSettingsName, and
// never beside itself, even when it may write there (root may write
// /usr/bin) or a file is there already (left by an earlier version): a file
// there would be shared by all users, and the others could not write it.
// Empty when no configuration folder is known: the settings are then not
// kept. Anywhere else (a USB stick, a folder of one's own) the settings lie
// beside the program (SettingsPathFor), so that the copy takes them along,
// whenever its folder is writable or already holds the file; a copy in a
// folder it may not write keeps them in the user's configuration folder.
QString ChooseSettingsPath(const QString& programPath, const QString& userConfigFolder,
                           const QStringList& systemFolders, const FolderTest& writable,
                           const FileTest& exists);

// ChooseSettingsPath for this program, its folder and this user.
QString SettingsPathForThisProgram();

// The folder of the preview pages and the write probe: the working folder,
// given as an empty string so that those files keep their relative names,
// unless it is not writable, or it is the user's home folder and the
// program was started from the application menu (which starts programs
// there): then the user's cache folder for the program.
QString ChooseWorkFolder(const QString& workingFolder, const QString& homeFolder,
                         const QString& userCacheFolder, bool startedFromMenu,
                         const FolderTest& writable);

// The user's cache folder for the program (empty when the system gives none).
QString UserCacheFolder();

// ChooseWorkFolder for this process, now.
QString WorkFolderForThisProgram(bool startedFromMenu);

// A file of the work folder chosen above: the bare name for the working
// folder, else the name in that folder.
QString WorkFile(const QString& workFolder, const QString& name);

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
