/*
 * Runs the application window without putting it on the screen, feeds it made-up input and writes
 * pictures to numbered PNG files. sendEvent() delivers input at once, while settle() gives timers
 * and animations time to catch up before a grab. setLook() should precede the first save(), as it
 * supplies the file name's suffix and resets the counter.
 */
#include "tour.h"

#include "theme/theme_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cstdio>

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

Tour::Tour(QString outDir, kivora::WorkspaceProvider &provider, const kivora::Clock &clock)
    : m_outDir(std::move(outDir)), m_provider(provider), m_clock(clock), m_app(provider)
{
    m_app.resize(windowSize);
    // Has to be set before show(), so that the window counts as visible and is laid out without
    // appearing.
    m_app.setAttribute(Qt::WA_DontShowOnScreen);
    m_app.show();
    m_app.start();
    settle();
}

void Tour::setLook(const char *look)
{
    m_provider.setTheme(look);
    settle(ThemeState::transitionMs + 100);
    m_look = QString::fromLatin1(look);
    m_count = 0;
}

std::string Tour::pageOfType(kivora::PageType type) const
{
    // The first page of the type wins, and no match gives an empty string. Ids added to the tour
    // must stay in the store, as the lookup is dereferenced unchecked.
    for (const std::string &id : m_pages)
        if (m_provider.store().pages.find(id)->pageType == type)
            return id;
    return {};
}

void Tour::click(QWidget *widget, const QRect &rect)
{
    if (rect.isEmpty())
        return;
    const QPointF at = rect.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    settle();
}

void Tour::mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Tour::type(QWidget *widget, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
}

void Tour::save(const QString &name, const QPixmap &picture)
{
    // The counter rises before use, so the third picture, named "main" in the dark look, becomes
    // 03-main-dark.png.
    const QString file = QDir(m_outDir).filePath(
        QStringLiteral("%1-%2-%3.png").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name, m_look));
    if (!picture.save(file))
        std::fprintf(stderr, "kivora-shots: cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

void Tour::save(const char *name, const QPixmap &picture)
{
    save(QString::fromLatin1(name), picture);
}

void Tour::saveWithMenu(const char *name, QMenu *menu)
{
    QPixmap shot = m_app.grab();
    QPainter p(&shot);
    // The menu's position is in screen coordinates and has to be mapped into the window's to land
    // in the right place.
    p.drawPixmap(m_app.mapFromGlobal(menu->pos()), menu->grab());
    p.end();
    save(name, shot);
    menu->close();
    settle();
}

QDialog *Tour::shownDialog() const
{
    QDialog *dialog = nullptr;
    for (QDialog *d : m_app.findChildren<QDialog *>())
        if (d->isVisible())
            dialog = d;
    return dialog;
}
