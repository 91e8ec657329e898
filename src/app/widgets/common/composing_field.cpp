#include "widgets/common/composing_field.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QWidget>

void ComposingField::commitComposition()
{
    if (composition().isEmpty())
        return;
    // A real input method hands over the syllable through an input method event at once.
    QGuiApplication::inputMethod()->commit();
    if (composition().isEmpty())
        return;
    // None did: take the composition as written and tell the input method it is over.
    QInputMethodEvent commit;
    commit.setCommitString(composition());
    takeInputMethodEvent(&commit);
    QGuiApplication::inputMethod()->reset();
}

void commitFocusedComposition()
{
    if (auto *field = dynamic_cast<ComposingField *>(QApplication::focusWidget()))
        field->commitComposition();
    else
        QGuiApplication::inputMethod()->commit();
}
