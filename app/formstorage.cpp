/*
 * Saves and restores a window's placement and its registered values through an INI file. Callers
 * register entries first; restore then applies the file's values through the setters and takes a
 * snapshot through the getters. When save runs, it loads the file again and compares the getters
 * with that snapshot, so that unchanged entries can keep what the file holds by then. Which
 * callbacks an entry has decides whether it is treated as a property, a list or a retired list.
 * PlaceOnScreens, which needs no storage object, fits a stored rectangle to the present screens.
 */
#include "app/formstorage.h"

#include "app/inistore.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vx {

namespace {

// A missing or unreadable FormVersion counts as 0 in restore, so with this value only a negative
// number there skips the stored settings.
constexpr int kVersion = 0;

// Show states in the numbering of the Windows placement calls, which the
// settings file keeps so that it reads the same in either program.
enum ShowCmd {
    kShowNormal = 1,
    kShowMinimized = 2,
    kShowMaximized = 3,
    kMinimize = 6,
    kShowMinNoActive = 7,
};

// Gives for instance "(1920x1080)", so each size of the primary screen has its own placement keys.
// With no screen the invalid QSize yields "(-1x-1)", which is still a usable key.
QString ScreenSuffix() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize();
    return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// The placement value under the key suffixed with the screen size, else
// under the plain key.
QString PlacementValue(const IniFile& ini, const QString& section, const QString& key) {
    // save writes both keys, so a screen size not met before falls back to the placement saved
    // last on whatever screen.
    QString value = ini.value(section, key + ScreenSuffix());
    if (value.isEmpty())
        value = ini.value(section, key);
    return value;
}

QList<QRect> AvailableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

// Text that is no number, or one too large for 64 bits, becomes 0.
qint64 ToInt64(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// What the window shows when the file could not be used as it is.
QString ReadNotice(const QString& loadError, IniFile::ReadFailure failure, const QString& path,
                   bool setAside, const QString& asideName) {
    // Only a file that is not a settings file is ever renamed, so for other failures the two texts
    // about setting aside do not apply.
    if (failure != IniFile::ReadFailure::NotSettings)
        return loadError +
               QStringLiteral(".\nLes réglages d'origine sont utilisés ; le fichier est laissé tel "
                              "quel.");
    if (setAside)
        return loadError +
               QStringLiteral(
                   ".\nIl a été mis de côté sous le nom %1 ; les réglages d'origine sont "
                   "utilisés et un nouveau fichier de paramètres sera écrit à la "
                   "fermeture.")
                   .arg(QFileInfo(asideName).fileName());
    return loadError +
           QStringLiteral(".\nIl n'a pas pu être mis de côté dans %1 : les réglages "
                          "d'origine sont utilisés et ne pourront pas être enregistrés.")
               .arg(QFileInfo(path).absolutePath());
}

} // namespace

QString FormStorage::SetAsideName(const QString& path) {
    QString name = path + QStringLiteral(".bad");
    // exists() follows links and is false for a link whose target is gone, hence the separate
    // isSymLink test: such a name is taken too. The names tried run ".bad", ".bad2", ".bad3".
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = path + QStringLiteral(".bad%1").arg(n);
    return name;
}

QRect PlaceOnScreens(qint64 left, qint64 top, qint64 right, qint64 bottom,
                     const QList<QRect>& areas) {
    // Far beyond any screen, and far from overflowing an int once added up.
    static constexpr qint64 kLimit = 1 << 24;
    const auto clampPos = [](qint64 v) { return std::clamp(v, -kLimit, kLimit); };
    left = clampPos(left);
    top = clampPos(top);
    right = clampPos(right);
    bottom = clampPos(bottom);
    // Tested after clamping: 20000000 and 30000000 both become 16777216, so a rectangle wholly
    // beyond the limit counts as empty as well.
    if (left >= right)
        return {};
    // Widths are right minus left, matching the exclusive edges save writes. A bottom above the
    // top gives height 0 instead of a negative one.
    QRect rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(std::max<qint64>(0, bottom - top)));
    // With no areas there is nothing to fit to, and the search below would leave nearest null.
    if (areas.isEmpty())
        return rect;
    // Wider or taller than any screen there is: not a window anybody left
    // there, and more than a window can be (Qt caps sizes well below that).
    constexpr int kMaxSide = 1 << 15;
    if (rect.width() <= kMaxSide && rect.height() <= kMaxSide) {
        // Touching one area is enough, so a window partly off the screen comes back exactly where
        // it was left.
        for (const QRect& area : areas)
            if (area.intersects(rect))
                return rect;
    }
    // The nearest area: the one whose closest point is nearest to the
    // rectangle's centre.
    const QPoint centre = rect.center();
    const QRect* nearest = nullptr;
    qint64 best = 0;
    for (const QRect& area : areas) {
        // The distance is 0 along an axis where the centre lies within the area's span.
        // Coordinates reach about 2^24, so their squares need 64 bits. On equal distances the
        // earlier area stays.
        const qint64 dx = centre.x() - std::clamp(centre.x(), area.left(), area.right());
        const qint64 dy = centre.y() - std::clamp(centre.y(), area.top(), area.bottom());
        const qint64 d = dx * dx + dy * dy;
        if (!nearest || d < best) {
            nearest = &area;
            best = d;
        }
    }
    // Shrinking comes first: it keeps the upper bound of each clamp below from falling under the
    // lower one. For an area of 1920x1040 at 0,0, a stored 3000,100,3800,700 keeps its size of
    // 800x600, and x is clamped to 0..1120, y to 0..440, giving 1120,100.
    const int w = std::min(rect.width(), nearest->width());
    const int h = std::min(rect.height(), nearest->height());
    const int x = std::clamp(rect.left(), nearest->left(), nearest->left() + nearest->width() - w);
    const int y = std::clamp(rect.top(), nearest->top(), nearest->top() + nearest->height() - h);
    return {x, y, w, h};
}

FormStorage::FormStorage(QWidget* window, QString section)
    : window_(window), section_(std::move(section)) {}

void FormStorage::addProperty(const QString& key, std::function<QString()> get,
                              std::function<void(const QString&)> set) {
    // The empty getList, setList and moveAway mark a plain property; the initializers follow the
    // order of Entry's fields.
    entries_.push_back({key, std::move(get), std::move(set), {}, {}, {}, {}, false});
}

void FormStorage::addList(const QString& key, std::function<QStringList()> get,
                          std::function<void(const QStringList&)> set) {
    entries_.push_back({key, {}, {}, std::move(get), std::move(set), {}, {}, false});
}

void FormStorage::addRetiredList(const QString& key,
                                 std::function<bool(const QStringList&)> moveAway) {
    // With neither get nor getList set, this entry must be told apart by moveAway before any
    // getter is called, as rememberRestored and save do.
    Entry entry;
    entry.key = key;
    entry.moveAway = std::move(moveAway);
    entries_.push_back(std::move(entry));
}

std::optional<int> WholeIn(const QString& text, int min, int max) {
    // toInt fails on empty text, trailing letters and overflow, so "12a" gives nothing, and does
    // not become 12.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

void AddFlag(FormStorage& storage, const QString& key, bool* value) {
    // Both lambdas keep the bare pointer, so the flag must live as long as the storage may call
    // them.
    storage.addProperty(
        key, [value] { return *value ? QStringLiteral("True") : QStringLiteral("False"); },
        [value](const QString& v) {
            if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                *value = true;
            else if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                *value = false;
        });
}

int FormStorage::ToInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

void FormStorage::restore(const std::function<void()>& unplaced, QString* notice) {
    // Set even when loading fails: save then compares with the snapshot instead of writing every
    // property regardless.
    read_ = true;
    QString loadError;
    IniFile ini = IniFile::Load(fileName_, &loadError);
    if (ini.readFailed()) {
        // A file that is not ours to read is kept aside, not lost, and the
        // teacher learns why the settings are the design ones; otherwise the
        // same file would be refused at every start and never replaced.
        const IniFile::ReadFailure failure = ini.readFailure();
        bool setAside = false;
        QString asideName;
        if (failure == IniFile::ReadFailure::NotSettings) {
            asideName = SetAsideName(fileName_);
            setAside = QFile::rename(fileName_, asideName);
        }
        if (notice)
            *notice = ReadNotice(loadError, failure, fileName_, setAside, asideName);
        // The rename freed the path, so reading goes on with a new IniFile for it, and the
        // defaults apply below.
        if (setAside)
            ini = IniFile(fileName_);
    }
    // The snapshot is taken on this early way out too, since read_ is already true and save will
    // rely on it.
    if (ToInt(ini.value(section_, QStringLiteral("FormVersion"), QStringLiteral("0"))) < kVersion) {
        unplaced();
        rememberRestored();
        return;
    }

    bool placed = false;
    const QString minMax = PlacementValue(ini, section_, QStringLiteral("MinMaxPos"));
    const QString norm = PlacementValue(ini, section_, QStringLiteral("NormPos"));
    const QStringList rect = norm.split(QLatin1Char(','));
    // An empty NormPos splits into one piece and so fails the count of four. The rectangle is in
    // pixels of the saved resolution: one stored at 96 dots per inch is not applied on a screen of
    // 120.
    if ((!minMax.isEmpty() || !norm.isEmpty()) && rect.size() == 4 &&
        ToInt(ini.value(section_, QStringLiteral("PixelsPerInch"))) == ScreenDpi()) {
        const QRect placement = PlaceOnScreens(ToInt64(rect[0]), ToInt64(rect[1]), ToInt64(rect[2]),
                                               ToInt64(rect[3]), AvailableAreas());
        if (!placement.isNull()) {
            window_->setGeometry(placement);
            placed = true;
        }
    }
    if (!placed)
        unplaced();
    // Comes after the geometry, so that the rectangle set above is the one the window returns to
    // when it is no longer maximized or minimized. The flag is added to the existing states; a
    // missing ShowCmd reads as 0 and changes nothing.
    switch (ToInt(ini.value(section_, QStringLiteral("ShowCmd")))) {
    case kShowMaximized:
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
        break;
    case kShowMinimized:
    case kMinimize:
    case kShowMinNoActive:
        window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
        break;
    default:
        break;
    }

    const QString listSection = section_ + QLatin1Char('.');
    for (Entry& entry : entries_) {
        if (entry.setList || entry.moveAway) {
            // One pass over the section; no more items than the section
            // holds keys, whatever its count says.
            const QHash<QString, QString> keys = ini.values(listSection + entry.key);
            // One key is the count itself, hence the minus one: a count of 5 beside three items
            // reads three. A missing section gives -1 and is skipped, so moveAway is not called
            // and the entry's moved stays false.
            const qint64 count = std::min<qint64>(
                {ToInt64(keys.value(QStringLiteral("count"))), keys.size() - 1, kMaxListItems});
            if (count <= 0)
                continue;
            QStringList items;
            items.reserve(count);
            // The lookups are in lower case although save writes "Count" and "Item0", so they
            // depend on values() giving its keys in lower case. A gap in the numbering yields an
            // empty item.
            for (qint64 i = 0; i < count; ++i)
                items << keys.value(QStringLiteral("item%1").arg(i));
            if (entry.moveAway)
                entry.moved = entry.moveAway(items);
            else
                entry.setList(items);
        } else if (ini.contains(section_, entry.key)) {
            entry.set(ini.value(section_, entry.key).trimmed());
        }
    }
    rememberRestored();
}

void FormStorage::rememberRestored() {
    for (Entry& entry : entries_) {
        // Read back through the getters, not copied from the file, because a setter may normalize
        // or refuse a text. A flag stored as "true" is remembered as "True", and so does not look
        // changed at save.
        if (!entry.moveAway)
            entry.restored = entry.getList ? entry.getList() : QStringList{entry.get()};
    }
}

bool FormStorage::save(bool closing, QString* error) {
    IniFile ini = IniFile::Load(fileName_);
    auto set = [&](const QString& key, const QString& value) {
        ini.setValue(section_, key, value);
    };
    set(QStringLiteral("FormVersion"), QString::number(kVersion));

    const Qt::WindowStates state = window_->windowState();
    // Minimized is tested first, so a window that is both minimized and maximized is stored as
    // minimized.
    const int showCmd = state & Qt::WindowMinimized   ? kShowMinimized
                        : state & Qt::WindowMaximized ? kShowMaximized
                                                      : kShowNormal;
    // The geometry outside the maximized or minimized state is preferred; the current one serves
    // when Qt has no valid normal geometry.
    const QRect normal =
        window_->normalGeometry().isValid() ? window_->normalGeometry() : window_->geometry();
    // Left plus width is used because QRect::right() is one less. A window of 800x600 at 100,50 is
    // stored as "100,50,900,650", which restore turns back into the same size.
    const QString normPos = QStringLiteral("%1,%2,%3,%4")
                                .arg(normal.left())
                                .arg(normal.top())
                                .arg(normal.left() + normal.width())
                                .arg(normal.top() + normal.height());
    // The minimized and maximized positions are the system's to choose.
    const QString minMaxPos = QStringLiteral("-1,-1,-1,-1");
    set(QStringLiteral("Flags"), QStringLiteral("0"));
    set(QStringLiteral("ShowCmd"), QString::number(showCmd));
    set(QStringLiteral("PixelsPerInch"), QString::number(ScreenDpi()));
    set(QStringLiteral("MinMaxPos") + ScreenSuffix(), minMaxPos);
    set(QStringLiteral("MinMaxPos"), minMaxPos);
    set(QStringLiteral("NormPos") + ScreenSuffix(), normPos);
    set(QStringLiteral("NormPos"), normPos);
    set(QStringLiteral("Visible"), closing ? QStringLiteral("0") : QStringLiteral("1"));

    const QString listSection = section_ + QLatin1Char('.');
    for (const Entry& entry : entries_) {
        if (entry.moveAway) {
            // While moveAway has not succeeded the section is left untouched, so a later run can
            // try again.
            if (entry.moved)
                ini.replaceSection(listSection + entry.key, {});
        } else if (entry.getList) {
            const QStringList items = entry.getList();
            // Kept as the file has it when unchanged here, unless the file's
            // list is not as the window reads it (its count says more or
            // fewer items than it holds, or more than are read): then it is
            // written anew.
            const QHash<QString, QString> stored = ini.values(listSection + entry.key);
            // A missing section compares an empty count with "-1" and is not whole. An unchanged
            // empty list then goes on to replaceSection with no keys, which leaves no section
            // either.
            const bool whole =
                stored.size() - 1 <= kMaxListItems &&
                stored.value(QStringLiteral("count")) == QString::number(stored.size() - 1);
            if (read_ && items == entry.restored && whole)
                continue;
            // Erased and written anew in one pass; an empty list leaves no
            // section at all.
            std::vector<std::pair<QString, QString>> keys;
            if (!items.isEmpty()) {
                keys.reserve(static_cast<std::size_t>(items.size()) + 1);
                keys.emplace_back(QStringLiteral("Count"), QString::number(items.size()));
                for (qsizetype i = 0; i < items.size(); ++i)
                    keys.emplace_back(QStringLiteral("Item%1").arg(i), items[i]);
            }
            ini.replaceSection(listSection + entry.key, keys);
        } else {
            const QString value = entry.get();
            // Three cases write the value: the file was never read here, the value differs from
            // the snapshot, or the key is absent from the file as just loaded. Otherwise the
            // file's own text stays, even if another window has changed it since.
            if (!read_ || QStringList{value} != entry.restored ||
                !ini.contains(section_, entry.key))
                set(entry.key, value);
        }
    }
    // Everything above changed only the IniFile in memory; the result of this call is what tells
    // the caller whether the settings were written.
    return ini.save(error);
}

} // namespace vx
