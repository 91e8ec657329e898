/*
 * Holds the colours on screen and moves them to a new look, either at once or through an animation
 * whose steps each blend and emit changed().
 */
#include "theme/theme_state.h"

#include <QVariantAnimation>

ThemeState::ThemeState(QObject *parent) : QObject(parent)
{
    m_transition = new QVariantAnimation(this);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setDuration(transitionMs);
    m_transition->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &t) {
        m_colors = blend(m_from, colorsOf(m_look), t.toReal());
        emit changed();
    });
}

void ThemeState::setLook(Look look, bool animate)
{
    if (look == m_look)
        return;
    m_look = look;
    // Needed on both paths: a running animation would overwrite colours set at once, and start()
    // does nothing while one is running.
    m_transition->stop();
    if (!animate) {
        m_colors = colorsOf(look);
        emit changed();
        return;
    }
    // A change during a transition starts from the colours on screen, so nothing jumps.
    m_from = m_colors;
    m_transition->start();
}
