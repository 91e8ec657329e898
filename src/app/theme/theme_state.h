#pragma once

#include "theme/app_colors.h"

#include <QObject>

class QVariantAnimation;

// The look the window shows now. A change of look runs over 200 ms: every colour moves from the
// old look to the new one, and `changed()` fires on each step so painted widgets repaint and the
// palette follows. Widgets read `colors()` when they paint and never keep a copy.
class ThemeState final : public QObject {
    Q_OBJECT
public:
    static constexpr int transitionMs = 200;

    explicit ThemeState(QObject *parent = nullptr);

    // The look being shown, or being moved towards during a transition.
    Look look() const { return m_look; }
    const AppColors &colors() const { return m_colors; }

    // Moves to `look`; without `animate` (the first look of a run) it is there at once.
    void setLook(Look look, bool animate = true);

signals:
    void changed();

private:
    Look m_look = Look::light;
    AppColors m_from = colorsOf(Look::light);
    AppColors m_colors = colorsOf(Look::light);
    QVariantAnimation *m_transition = nullptr;
};
