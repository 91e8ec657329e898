#pragma once

#include "widgets/common/composing_field.h"

#include <QLineEdit>

#include <functional>

class QInputMethodEvent;

// A line edit that also tells what an input method is composing, so a filter typed in Hangul
// follows every keystroke instead of lagging a syllable behind, and can take the composition as
// written before the work is saved or the field goes.
class ComposingLineEdit : public QLineEdit, public ComposingField {
public:
    using QLineEdit::QLineEdit;

    // Called whenever the composition changes.
    std::function<void()> onCompositionChanged;

    // The text as shown, the composition included at the caret.
    QString shownText() const;

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    const QString &composition() const override { return m_preedit; }
    void takeInputMethodEvent(QInputMethodEvent *event) override { inputMethodEvent(event); }

private:
    QString m_preedit;
};
