#pragma once

#include "theme/app_colors.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;
class ThemeState;
class ThemedDialog;

// A question with a few answers, asked in the app's own dialog: a title, a sentence, and text
// buttons along the bottom, left to right; the answer that goes ahead is coloured (the accent, or
// the destructive red when it deletes).
struct Question {
    struct Answer {
        QString text;
        const char *objectName;
        QColor AppColors::*color = &AppColors::secondaryText;
        // A filled button in this colour, for the answer that deletes; none keeps it plain.
        QColor AppColors::*fill = nullptr;
        // The dialog stays open when this answer is chosen, for one whose outcome it shows
        // (see setQuestionText); the others close it.
        bool keepsOpen = false;
    };
    // The dialog is named name + "Dialog", its title name + "Title", its sentence name + "Text".
    const char *name;
    QString title;
    QString text;
    std::vector<Answer> answers;
    // The answer the keyboard starts on: the safe one where one answer is risky.
    int initialAnswer = 0;
    // The dialog's width as a share of the window's, its text wrapping to fit; 0 sizes it to
    // the text.
    qreal windowShare = 0;
};

// Asks `question` over the window of `over` and returns at once; `answered` runs with the place
// of the answer chosen, or -1 when the dialog was dismissed (Escape, a click beside it).
ThemedDialog *askQuestion(QWidget *over, const ThemeState &theme, Question question,
                          std::function<void(int answer)> answered);
// Replaces the sentence of a dialog askQuestion made, as it stays open.
void setQuestionText(ThemedDialog *dialog, const QString &text);
