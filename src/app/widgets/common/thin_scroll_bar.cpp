#include "widgets/common/thin_scroll_bar.h"

#include "theme/theme_state.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

void applyThumb(QScrollBar *bar, const QColor &thumb, int endMargin)
{
    // One sheet for both directions: across the bar it is 8 wide with 2 clear at the outer side.
    const bool vertical = bar->orientation() == Qt::Vertical;
    const QString sheet =
        QStringLiteral("QScrollBar:%1 { background: transparent; %2: 8px; margin: %3; }"
                       "QScrollBar::handle:%1 { background: %4; border-radius: 3px; "
                       "min-%5: 24px; }"
                       "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { %5: 0; }"
                       "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: "
                       "none; }")
            .arg(vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"),
                 vertical ? QStringLiteral("width") : QStringLiteral("height"),
                 vertical ? QStringLiteral("%1px 2px %1px 0").arg(endMargin)
                          : QStringLiteral("0 %1px 2px %1px").arg(endMargin),
                 thumb.name(), vertical ? QStringLiteral("height") : QStringLiteral("width"));
    // Setting a style sheet polishes the bar again; a step of the change of look that leaves
    // the thumb's colour as it was costs nothing.
    if (bar->styleSheet() != sheet)
        bar->setStyleSheet(sheet);
}

} // namespace

void useThinScrollBar(QAbstractScrollArea *area, const ThemeState &theme,
                      QColor AppColors::*thumb, int endMargin, Qt::Orientation orientation)
{
    QScrollBar *bar =
        orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    applyThumb(bar, theme.colors().*thumb, endMargin);
    QObject::connect(&theme, &ThemeState::changed, bar, [bar, &theme, thumb, endMargin] {
        applyThumb(bar, theme.colors().*thumb, endMargin);
    });
}
