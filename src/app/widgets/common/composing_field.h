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

protected:
    ~ComposingField() = default;
    // What the input method is composing now; empty when nothing.
    virtual const QString &composition() const = 0;
    // Hands an input method event to the field's own handling of one.
    virtual void takeInputMethodEvent(QInputMethodEvent *event) = 0;
};

// Commits the composition of the field that has the keyboard, whatever field it is: before the
// workspace is saved to quit, and before another page or window takes the field's place.
void commitFocusedComposition();
