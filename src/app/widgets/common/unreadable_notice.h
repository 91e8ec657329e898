#pragma once

#include <QWidget>

class ThemeState;
class TextButton;

// Said over an empty canvas when the stored document cannot be read: nothing is saved over the
// stored text until the user chooses to start anew with the button and confirms it. The canvas
// stays empty and only looking around works meanwhile.
class UnreadableNotice final : public QWidget {
    Q_OBJECT
public:
    // The words and names of one kind of document. Objects are named prefix + "UnreadableNotice",
    // + "UnreadableTitle", + "UnreadableText", the button `startName`, and the confirmation
    // question prefix + "StartNew" (its answers + "StartNewCancel" and + "StartNewAccept").
    struct Texts {
        const char *prefix;
        const char *startName;
        QString title;
        QString text;
        QString start;
        QString question;
        QString questionText;
    };

    UnreadableNotice(const ThemeState &theme, const Texts &texts, const QString &reason,
                     QWidget *parent);

    TextButton *startButton() const { return m_start; }

signals:
    // The user confirmed starting anew.
    void startConfirmed();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void askToStart();

    const ThemeState &m_theme;
    Texts m_texts;
    TextButton *m_start = nullptr;
};
