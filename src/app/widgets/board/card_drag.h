#pragma once

#include <QAbstractAnimation>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollBar;
class ThemeState;
struct CardTitle;

// The copy of a dragged card that follows the pointer: its title on a tile with a shadow. A
// child of the window above its screens that takes no mouse events, so a card can be carried
// over every part of the window.
class CardGhost final : public QWidget {
public:
    CardGhost(QWidget *window, const ThemeState &theme, const QString &title);
    ~CardGhost() override;

    // Puts the tile's top left at `globalTopLeft`.
    void moveTile(const QPoint &globalTopLeft);
    // The tile, in the window's coordinates.
    QRect tileGeometry() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const ThemeState &m_theme;
    bool m_emptyTitle = false;
    std::unique_ptr<CardTitle> m_title;
    // The copy drawn once, in the colours it was drawn in: it moves on every frame of a drag.
    QPixmap m_picture;
    QColor m_pictureColor;
};

// Scrolls a bar at a speed, for as long as the speed is not zero, on the clock of Qt's
// animations (which tests advance by hand).
class EdgeScroller final : public QAbstractAnimation {
public:
    EdgeScroller(QScrollBar *bar, QObject *parent);

    // Pixels per second; negative towards the bar's start. Zero stops.
    void setSpeed(double speed);
    double speed() const { return m_speed; }
    // Called after each step that moved the bar.
    std::function<void()> onScrolled;

    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override;

private:
    QPointer<QScrollBar> m_bar;
    double m_speed = 0;
    int m_lastTime = 0;
    double m_carry = 0;
};
