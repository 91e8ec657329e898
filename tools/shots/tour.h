#pragma once

#include "kivora_app.h"
#include "models/block_model.h"
#include "models/page_model.h"
#include "providers/workspace_provider.h"

#include <QDialog>
#include <QEvent>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <string>
#include <utility>
#include <vector>

class QMenu;

namespace kivora {
class Clock;
} // namespace kivora

constexpr QSize windowSize(1280, 800);

// Lets the event loop run for `ms`: timers fire, animations move and deferred re-syncs land.
void settle(int ms = 30);

// The window the pictures are taken of, the workspace behind it, and what every family of
// pictures shares: the pages made for the tour, input sent straight to widgets, and the numbered
// files the pictures go to.
class Tour final {
public:
    Tour(QString outDir, kivora::WorkspaceProvider &provider, const kivora::Clock &clock);

    KivoraApp &app() { return m_app; }
    kivora::WorkspaceProvider &provider() { return m_provider; }
    const kivora::Clock &clock() const { return m_clock; }
    const QString &look() const { return m_look; }

    // Moves the window to `look` ("light" or "dark") and waits out the transition. Numbering
    // starts again, so a picture has the same number in both looks.
    void setLook(const char *look);

    // The board, diagram and design pages the tour made, one of each kind.
    void addPage(std::string id) { m_pages.push_back(std::move(id)); }
    std::string pageOfType(kivora::PageType type) const;

    // Blocks of the given kinds and texts at the end of a page.
    template <std::size_t N>
    void addBlocks(const std::string &pageId,
                   const std::pair<kivora::BlockType, const char *> (&blocks)[N])
    {
        for (const auto &[type, text] : blocks) {
            const std::string id = m_provider.createBlock(pageId).id;
            m_provider.convertBlockType(id, type);
            m_provider.updateBlockText(id, text);
        }
    }

    void click(QWidget *widget, const QRect &rect);
    void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons);
    void type(QWidget *widget, const QString &text);

    // Writes `picture` as NN-NAME-LOOK.png.
    void save(const QString &name, const QPixmap &picture);
    void save(const char *name, const QPixmap &picture);
    // A popup menu is a window of its own, which grabbing the main window leaves out: it is drawn
    // in where it stands, then closed.
    void saveWithMenu(const char *name, QMenu *menu);

    // The window with the modal dialog that `open` opened over it, then dismissed.
    template <class Open> void overlay(const char *name, Open open)
    {
        open();
        settle(200); // the options' hover fades in over 120 ms
        QDialog *dialog = shownDialog();
        if (!dialog)
            return;
        save(name, m_app.grab());
        dialog->reject();
        settle();
    }

private:
    QDialog *shownDialog() const;

    QString m_outDir;
    kivora::WorkspaceProvider &m_provider;
    const kivora::Clock &m_clock;
    KivoraApp m_app;
    QString m_look;
    std::vector<std::string> m_pages;
    int m_count = 0;
};
