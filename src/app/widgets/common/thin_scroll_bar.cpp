#include "widgets/common/thin_scroll_bar.h"

#include "theme/theme_state.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

void applyThumb(QScrollBar *bar, const QColor &thumb, int endMargin)
{
    const QString sheet =
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: %1px "
                       "2px %1px 0; }"
                       "QScrollBar::handle:vertical { background: %2; border-radius: 3px; "
                       "min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: "
                       "none; }")
            .arg(endMargin)
            .arg(thumb.name());
    // Setting a style sheet polishes the bar again; a step of the change of look that leaves
    // the thumb's colour as it was costs nothing.
    if (bar->styleSheet() != sheet)
        bar->setStyleSheet(sheet);
}

} // namespace

void useThinScrollBar(QAbstractScrollArea *area, const ThemeState &theme, QColor AppColors::*thumb,
                      int endMargin)
{
    QScrollBar *bar = area->verticalScrollBar();
    applyThumb(bar, theme.colors().*thumb, endMargin);
    QObject::connect(&theme, &ThemeState::changed, bar, [bar, &theme, thumb, endMargin] {
        applyThumb(bar, theme.colors().*thumb, endMargin);
    });
}
