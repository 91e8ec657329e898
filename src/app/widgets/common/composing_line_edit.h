#pragma once

#include <QLineEdit>

#include <functional>

class QInputMethodEvent;

// A line edit that also tells what an input method is composing, so a filter typed in Hangul
// follows every keystroke instead of lagging a syllable behind.
class ComposingLineEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // Called whenever the composition changes.
    std::function<void()> onCompositionChanged;

    // The text as shown, the composition included at the caret.
    QString shownText() const;

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QString m_preedit;
};
