// Starts the main window in a process of its own with a given settings file,
// or without one, where the window's own rule finds it (beside this program
// or in the user's configuration folder).
//   settings_driver write [FILE]   changes every stored setting, then closes
//   settings_driver read [FILE]    prints every stored setting, then closes
// Or runs the program itself, as vexalor does, to be ended by a signal:
//   settings_driver wait   sets spSepar to 77, edits the sheet by hand, prints
//                          "ready" and waits
//   settings_driver ask    the same, then clicks the close box, which asks
//                          about the hand edits: "ready" once it asks
#include "app/levelbutton.h"
#include "app/mainwindow.h"
#include "app/numberfield.h"
#include "app/program.h"
#include "app/richpane.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Ready() {
    std::puts("ready");
    std::fflush(stdout);
}

// Changes a setting and makes a hand edit, then waits or asks to close.
int RunUntilSignal(int argc, char** argv, bool ask) {
    return RunVexalor(argc, argv, [ask](TfrmVexalor& window) {
        window.findChild<NumberField*>(QStringLiteral("spSepar"))->setValue(77);
        window.findChild<QCheckBox*>(QStringLiteral("ckbEdite"))->click();
        auto* pane = window.findChild<RichPane*>(QStringLiteral("RxRichEdit1"));
        pane->moveCursor(QTextCursor::End);
        pane->textCursor().insertText(QStringLiteral("fin"));
        if (!window.handEdited())
            std::exit(3);
        if (!ask) {
            Ready();
            return;
        }
        // The window's own question, with "ready" once it is asked.
        auto confirm = window.services().confirm;
        window.services().confirm = [confirm](QWidget* parent, const QString& question) {
            Ready();
            return confirm(parent, question);
        };
        window.close();
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "wait") == 0 || std::strcmp(argv[1], "ask") == 0))
        return RunUntilSignal(argc, argv, std::strcmp(argv[1], "ask") == 0);
    QApplication app(argc, argv);
    // As the program names itself: the user's folders are named after it.
    QApplication::setApplicationName(QStringLiteral("Vexalor"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 2 && args.size() != 3)
        return 2;
    TfrmVexalor window;
    if (args.size() == 3)
        window.setSettingsPath(args[2]);
    window.show();
    auto field = [&](const char* name) {
        return window.findChild<NumberField*>(QLatin1String(name));
    };
    auto* cb1 = window.findChild<QComboBox*>(QStringLiteral("cb1"));
    if (args[1] == QLatin1String("write")) {
        window.findChild<QLineEdit*>(QStringLiteral("edtTitre"))
            ->setText(QStringLiteral("\"Classe 4B\" été"));
        field("spMaxQuest")->setValue(33);
        field("spedtCorriges")->setValue(2);
        field("spedtSujets")->setValue(3);
        field("spSepar")->setValue(77);
        field("spInterligne")->setValue(4);
        field("spMaxPremier")->setValue(1234);
        field("spMaxPremier")->setSingleStep(10);
        cb1->addItem(QStringLiteral("'Ajouté'"));
        cb1->setCurrentText(QStringLiteral("Réduire"));
        window.findChild<QSplitter*>(QStringLiteral("Splitter1"))->setSizes({120, 264});
        window.findChild<QCheckBox*>(QStringLiteral("ckbEdite"))->click();
        window.findChild<QCheckBox*>(QStringLiteral("ckbFrancais"))->click();
        window.findChild<QCheckBox*>(QStringLiteral("ckbGrosCaracteres"))->click();
        for (QAction* action :
             window.findChild<LevelButton*>(QStringLiteral("btnNiveau"))->menu()->actions()) {
            if (action->data().toInt() == 3)
                action->trigger();
        }
        window.setGeometry(40, 50, 900, 640);
        window.close();
        return 0;
    }
    QStringList out;
    out << window.findChild<QLineEdit*>(QStringLiteral("edtTitre"))->text();
    for (const char* name :
         {"spMaxQuest", "spedtCorriges", "spedtSujets", "spSepar", "spInterligne", "spMaxPremier"})
        out << QString::number(field(name)->value());
    out << QString::number(field("spMaxPremier")->singleStep());
    for (int i = 0; i < cb1->count(); ++i)
        out << cb1->itemText(i);
    out << cb1->currentText();
    out << QString::number(window.findChild<QTextEdit*>(QStringLiteral("RxRichEdit1"))->height());
    out << (window.editMode() ? QStringLiteral("edit") : QStringLiteral("view"));
    out << (window.sheetSettings().notation == vx::Notation::French ? QStringLiteral("fr")
                                                                    : QStringLiteral("point"));
    out << (window.sheetStyle().large ? QStringLiteral("large") : QStringLiteral("normal"));
    out << QString::number(window.sheetSettings().level);
    out << QStringLiteral("%1,%2,%3,%4")
               .arg(window.geometry().x())
               .arg(window.geometry().y())
               .arg(window.geometry().width())
               .arg(window.geometry().height());
    std::fputs(out.join(QLatin1Char('\n')).toUtf8().constData(), stdout);
    window.close();
    return 0;
}
