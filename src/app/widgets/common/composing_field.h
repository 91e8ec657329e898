#pragma once

#include <QString>

class QInputMethodEvent;

// A field that knows what an input method is composing in it (a Hangul syllable before its last
// letter), and can take that as written. A syllable still being composed is in no field's text,
// so whatever is about to save the work or take the field's place commits it first.
class ComposingField {
public:
    // Takes the composition as written; nothing when there is none.
    void commitComposition();

    // A field of the page that saves as it is typed in, its keys recorded in the workspace's
    // history a word at a time: undo and redo there are the workspace's, which hold its typing
    // in order with every other edit, not the field's own.
    void setRecorded(bool recorded) { m_recorded = recorded; }
    bool isRecorded() const { return m_recorded; }

protected:
    ~ComposingField() = default;
    // What the input method is composing now; empty when nothing.
    virtual const QString &composition() const = 0;
    // Hands an input method event to the field's own handling of one.
    virtual void takeInputMethodEvent(QInputMethodEvent *event) = 0;

private:
    bool m_recorded = false;
};

// Commits the composition of the field that has the keyboard, whatever field it is: before the
// workspace is saved to quit, and before another page or window takes the field's place.
void commitFocusedComposition();
