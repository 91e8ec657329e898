#include "widgets/common/composing_line_edit.h"

#include <QInputMethodEvent>

QString ComposingLineEdit::shownText() const
{
    QString shown = text();
    if (!m_preedit.isEmpty())
        shown.insert(cursorPosition(), m_preedit);
    return shown;
}

void ComposingLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Known before the line edit reports its committed text, so shownText() is never stale.
    m_preedit = event->preeditString();
    QLineEdit::inputMethodEvent(event);
    if (onCompositionChanged)
        onCompositionChanged();
}
