// The change indicator: a small filled rounded rectangle.
#pragma once

#include <QWidget>

class RoundShape : public QWidget {
    Q_OBJECT
public:
    explicit RoundShape(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
