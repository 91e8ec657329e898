#pragma once

#include "theme/app_fonts.h"
#include "theme/icons.h"

#include <QMenu>

#include <vector>

class ThemeState;

// A pop-up menu in the app's look, the same for the sidebar, the diagram and the calendar.
// Entries are an icon, a label and an optional hint at the right, painted in the sidebar's
// colours at the height the menu asks for. Opening, keyboard navigation, activation and closing
// stay QMenu's own.
class ThemedMenu final : public QMenu {
    Q_OBJECT
public:
    struct Metrics {
        int width;
        int entryHeight;
        int iconSize;
        TextRole labelRole;
        int iconLabelGap;
    };
    // How an entry's icon or label is coloured.
    enum class Tone { plain, favorite, destructive };

    ThemedMenu(const ThemeState &theme, Metrics metrics, QWidget *parent);

    QAction *addEntry(Icon icon, const QString &label, Tone iconTone = Tone::plain,
                      Tone labelTone = Tone::plain, const QString &hint = {});
    // The menu width at which an entry shows `label` whole, with no hint beside it.
    static int widthFor(const Metrics &metrics, const QString &label);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Entry {
        QAction *action;
        Icon icon;
        Tone iconTone;
        Tone labelTone;
        QString hint;
    };

    const ThemeState &m_theme;
    Metrics m_metrics;
    std::vector<Entry> m_entries;
};
