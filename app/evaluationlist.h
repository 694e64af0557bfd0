// The class list of the graded-test dialog: the box of names, typed, pasted
// or read from a file ("Ouvrir une liste…"), how many pupils it holds or
// that it needs mending, the choices it is read with (the order of a table's
// names, the code of a file) and the names as they will be printed.
//
// The controls: memListe (the names, one a line), btnOuvrirListe, lblEleves
// (how many pupils, or "Liste à corriger"), cbOrdreNoms ("NOM Prénom" or
// "Prénom NOM"), cbCodageListe (the code a file is read in, or found) and
// lblApercu (the first names as printed, the namesakes told apart).
#pragma once

#include "sheets/classlist.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

class ClassListEditor : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // A text file to read a class list from, or the empty text.
        std::function<QString(QWidget* parent)> openListFile;
        std::function<void(QWidget* parent, const QString& message)> showError;
    };
    // The box, its button and its count, in `box`; the choices and the
    // preview come with buildChoices().
    ClassListEditor(QWidget* box, Hooks hooks);
    QLayout* buildChoices();

    // The box's line above it (`choice`, the count, the button), the box,
    // then `choices`.
    void layOut(QVBoxLayout* layout, QWidget* choice, QLayout* choices) const;

    QString text() const;
    void setText(const QString& text);
    void clear();
    vx::NameOrder nameOrder() const;
    vx::ListEncoding listEncoding() const;
    void setChoices(vx::NameOrder order, vx::ListEncoding encoding);

    // The list as the box holds it, read in the chosen order, its count
    // and its preview said anew.
    vx::ClassList refresh();

    // Reads a class list from a text file into the box; says why not when
    // the file is no class list (not text, empty), leaving the box as it was.
    void readFile(const QString& path);

signals:
    // The box's text changed, by hand or not.
    void textChanged();
    // The order or the code changed, the names staying: they read anew.
    void choicesChanged();
    // A file's names went into the box: they are meant to be used.
    void fileRead();

private:
    bool showsFile() const;
    void choiceChanged();
    void refuse(const QString& message);

    Hooks hooks_;
    QWidget* box_;
    QPlainTextEdit* memListe;
    QPushButton* btnOuvrirListe;
    QLabel* lblEleves;
    QComboBox* cbOrdreNoms = nullptr;
    QComboBox* cbCodageListe = nullptr;
    QLabel* lblApercu = nullptr;
    // The list file read last, the text it put into the box and the names
    // it told apart.
    struct FileList {
        QString path;
        QString text;
        std::vector<std::string> toldApart;
    } fileList_;
};
