#include "app/previewpages.h"

#include "app/platform.h"
#include "output/richeditsvgprint.h"
#include "output/savefile.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>

namespace {

// The program's files in the working folder (or, where that folder is not
// fit for them, the user's cache folder): the preview pages (the prefix, the
// page index, ".svg") and the write probe of the preview.
const QString kPreviewPrefix = QStringLiteral("Temp");
const QString kWriteProbe = QStringLiteral("TWFile.txt");

} // namespace

PreviewPages::PreviewPages(QWidget* window, Ui::TfrmVexalor& ui) : window_(window), ui_(ui) {}

QStringList PreviewPages::Files(const QString& folder) {
    QStringList files;
    for (int i = 0; i < vx::kPreviewPages; ++i)
        files << vx::SvgPageName(vx::WorkFile(folder, kPreviewPrefix), i);
    return files;
}

bool PreviewPages::CanWriteWorkDir(const QString& folder) {
    return vx::ReplaceFileAtomically(vx::WorkFile(folder, kWriteProbe), {}, nullptr);
}

bool PreviewPages::PrepareFolder(const QString& folder) {
    if (!CanWriteWorkDir(folder))
        return false;
    for (const QString& name : Files(folder)) {
        const QFileInfo page(name);
        if ((page.exists() || page.isSymLink()) && !QFile::remove(name))
            return false;
    }
    return true;
}

void PreviewPages::show(const QTextDocument& document, vx::PageArea area,
                        const QString& workFolder) const {
    QString folder = workFolder;
    if (!PrepareFolder(folder)) {
        // A shared working folder where another user's files stand under
        // the preview's names, which only their owner may replace: the
        // user's own cache folder serves instead.
        const QString cache = vx::UserCacheFolder();
        if (cache.isEmpty() || folder == cache)
            return;
        QDir().mkpath(cache);
        folder = cache;
        if (!PrepareFolder(folder))
            return;
    }
    const QStringList pages = Files(folder);
    ui_.Image1->load(QByteArray());
    ui_.Image2->load(QByteArray());
    QCoreApplication::processEvents();
    if (CanWriteWorkDir(folder))
        vx::RichEditToSvg(document, vx::WorkFile(folder, kPreviewPrefix), area);
    QCoreApplication::processEvents();
    QSvgWidget* const images[] = {ui_.Image1, ui_.Image2};
    for (int i = 0; i < vx::kPreviewPages; ++i) {
        if (QFile::exists(pages[i]))
            images[i]->load(pages[i]);
    }
    ui_.ScrollBox1->verticalScrollBar()->setValue(0);
    showBox();
}

void PreviewPages::showBox() const {
    if (ui_.ScrollBox1->isWindow()) {
        ui_.ScrollBox1->show();
        return;
    }
    // The first preview floats the box into a tool window of its own in the
    // middle of the screen; later ones show it where the user left it.
    const QSize size = ui_.ScrollBox1->size();
    const QRect screenRect = window_->screen()->geometry();
    ui_.ScrollBox1->setParent(window_, Qt::Tool);
    ui_.ScrollBox1->setWindowTitle(QStringLiteral("Aperçu avant impression"));
    ui_.ScrollBox1->setGeometry(screenRect.x() + (screenRect.width() - size.width()) / 2,
                                screenRect.y() + (screenRect.height() - size.height()) / 2,
                                size.width(), size.height());
    ui_.ScrollBox1->show();
}

void PreviewPages::RemoveFiles() {
    // Both places a preview may have used: the working folder may have
    // become unwritable, or the window started from the menu.
    QStringList files = Files({}) << kWriteProbe;
    const QString cache = vx::UserCacheFolder();
    if (!cache.isEmpty())
        files << Files(cache) << vx::WorkFile(cache, kWriteProbe);
    for (const QString& name : files) {
        if (QFile::exists(name))
            QFile::remove(name);
    }
    if (!cache.isEmpty())
        QDir().rmdir(cache); // only when nothing else is in it
}
