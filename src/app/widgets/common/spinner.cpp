/*
 * A looping animation stores the current angle and asks the widget to repaint; the widget's own
 * painting then calls paint() to draw the arc there.
 */
#include "widgets/common/spinner.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace {

constexpr int arcSpan = 270 * 16; // in sixteenths of a degree, as QPainter takes them

} // namespace

Spinner::Spinner(QWidget *widget, int periodMs) : QObject(widget)
{
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(periodMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, widget, [this, widget](const QVariant &v) {
        m_angle = v.toReal();
        widget->update();
    });
}

void Spinner::setTurning(bool turning)
{
    if (turning)
        m_turn->start();
    else
        m_turn->stop();
}

void Spinner::paint(QPainter &painter, const QRectF &box, const QColor &color, qreal stroke) const
{
    QPen pen(color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = stroke / 2;
    // The pen straddles its path, so half the stroke is taken off each side. Positive angles run
    // counter-clockwise in QPainter; the minus sign makes the ring turn clockwise.
    painter.drawArc(box.adjusted(inset, inset, -inset, -inset), int(-m_angle * 16), arcSpan);
}
