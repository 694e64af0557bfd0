#include "app/formstorage.h"

#include "app/inistore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vx {

namespace {

constexpr int kVersion = 0;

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
    QString value = ini.value(section, key + ScreenSuffix());
    if (value.isEmpty())
        value = ini.value(section, key);
    return value;
}

} // namespace

FormStorage::FormStorage(QWidget* window, QString section)
    : window_(window), section_(std::move(section)) {}

void FormStorage::addProperty(const QString& key, std::function<QString()> get,
                              std::function<void(const QString&)> set) {
    entries_.push_back({key, std::move(get), std::move(set), {}, {}});
}

void FormStorage::addList(const QString& key, std::function<QStringList()> get,
                          std::function<void(const QStringList&)> set) {
    entries_.push_back({key, {}, {}, std::move(get), std::move(set)});
}

int FormStorage::ToInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

void FormStorage::restore(const std::function<void()>& unplaced) {
    read_ = true;
    const IniFile ini = IniFile::Load(fileName_);
    if (ToInt(ini.value(section_, QStringLiteral("FormVersion"), QStringLiteral("0"))) < kVersion) {
        unplaced();
        return;
    }

    bool placed = false;
    const QString minMax = PlacementValue(ini, section_, QStringLiteral("MinMaxPos"));
    const QString norm = PlacementValue(ini, section_, QStringLiteral("NormPos"));
    const QStringList rect = norm.split(QLatin1Char(','));
    if ((!minMax.isEmpty() || !norm.isEmpty()) && rect.size() == 4 &&
        ToInt(ini.value(section_, QStringLiteral("PixelsPerInch"))) == ScreenDpi()) {
        const int left = ToInt(rect[0]), top = ToInt(rect[1]);
        const int right = ToInt(rect[2]), bottom = ToInt(rect[3]);
        if (left < right) {
            window_->setGeometry(left, top, right - left, qMax(0, bottom - top));
            placed = true;
        }
    }
    if (!placed)
        unplaced();
    switch (ToInt(ini.value(section_, QStringLiteral("ShowCmd")))) {
    case 3:
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
        break;
    case 2:
    case 6:
    case 7:
        window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
        break;
    default:
        break;
    }

    const QString listSection = section_ + QLatin1Char('.');
    for (const Entry& entry : entries_) {
        if (entry.setList) {
            const QString section = listSection + entry.key;
            const int count = ToInt(ini.value(section, QStringLiteral("Count")));
            if (count <= 0)
                continue;
            QStringList items;
            for (int i = 0; i < count; ++i)
                items << ini.value(section, QStringLiteral("Item%1").arg(i));
            entry.setList(items);
        } else if (ini.contains(section_, entry.key)) {
            entry.set(ini.value(section_, entry.key).trimmed());
        }
    }
}

bool FormStorage::save(bool closing, QString* error) {
    IniFile ini = IniFile::Load(fileName_);
    auto set = [&](const QString& key, const QString& value) { ini.setValue(section_, key, value); };
    set(QStringLiteral("FormVersion"), QString::number(kVersion));

    const Qt::WindowStates state = window_->windowState();
    const int showCmd = state & Qt::WindowMinimized ? 2 : state & Qt::WindowMaximized ? 3 : 1;
    const QRect normal = window_->normalGeometry().isValid() ? window_->normalGeometry()
                                                             : window_->geometry();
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

    for (const Entry& entry : entries_) {
        if (entry.getList) {
            const QString section = section_ + QLatin1Char('.') + entry.key;
            ini.eraseSection(section);
            const QStringList items = entry.getList();
            if (items.isEmpty())
                continue;
            ini.setValue(section, QStringLiteral("Count"), QString::number(items.size()));
            for (qsizetype i = 0; i < items.size(); ++i)
                ini.setValue(section, QStringLiteral("Item%1").arg(i), items[i]);
        } else {
            set(entry.key, entry.get());
        }
    }
    return ini.save(error);
}

} // namespace vx
