// "Versions pour la classe…": how many versions of the sheet on screen to
// make, one per pupil, and whether the files are for two-sided printing.
#pragma once

#include <QDialog>

class QCheckBox;
class QSpinBox;

class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    // Proposes `count` versions, within 1 to `max`, and `duplex` as the
    // teacher left it; says the level the versions are drawn at, the
    // window's.
    VersionsDialog(int count, int max, bool duplex, int level, QWidget* parent = nullptr);

    int count() const;
    // "Recto verso": every version starts on the front of a leaf.
    bool duplex() const;

private:
    QSpinBox* spVersions;
    QCheckBox* ckbRectoVerso;
};
