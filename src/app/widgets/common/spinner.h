#pragma once

#include <QObject>

class QColor;
class QPainter;
class QRectF;
class QVariantAnimation;
class QWidget;

// The ring that says something is under way (the start-up screen's, the save state's): three
// quarters of a circle with round ends, turning once per period. It repaints its widget on every
// step, and it turns only while asked to, so a screen that shows no ring costs no repaints.
class Spinner final : public QObject {
public:
    Spinner(QWidget *widget, int periodMs);

    void setTurning(bool turning);

    // Draws the ring inside `box`, the line `stroke` wide within it, at the angle reached.
    void paint(QPainter &painter, const QRectF &box, const QColor &color, qreal stroke) const;

private:
    QVariantAnimation *m_turn = nullptr;
    qreal m_angle = 0;
};
