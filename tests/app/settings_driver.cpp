// Starts the main window in a process of its own with a given settings file,
// or without one, where the window's own rule finds it (beside this program
// or in the user's configuration folder).
//   settings_driver write [FILE]   changes every stored setting, then closes
//   settings_driver read [FILE]    prints every stored setting, then closes
#include "app/mainwindow.h"
#include "app/numberfield.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char** argv) {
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
    out << QStringLiteral("%1,%2,%3,%4")
               .arg(window.geometry().x())
               .arg(window.geometry().y())
               .arg(window.geometry().width())
               .arg(window.geometry().height());
    std::fputs(out.join(QLatin1Char('\n')).toUtf8().constData(), stdout);
    window.close();
    return 0;
}
