#pragma once

#include <QPointer>
#include <QWidget>

class QTextEdit;
class TextButton;
class ThemeState;

// The small choice under text just pasted into a block, when the text reads as Markdown:
// "Markdown으로 변환" or "그대로 두기". It is reached from the field by Tab, moves between its two
// buttons with Tab and Shift+Tab, answers Enter or Space on the button with the ring, and Escape,
// in the field or on the choice, keeps the text as it is. The choice hands the keyboard back to
// the field when it keeps; what a conversion does is its owner's.
class MarkdownPasteOffer final : public QWidget {
    Q_OBJECT
public:
    MarkdownPasteOffer(const ThemeState &theme, QTextEdit *field, QWidget *parent);

    TextButton *convertButton() const { return m_convert; }
    TextButton *keepButton() const { return m_keep; }
    // The field the text was pasted into, null once it is gone.
    QTextEdit *field() const { return m_field; }

signals:
    void convertChosen();
    void keepChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void keep();

    const ThemeState &m_theme;
    QPointer<QTextEdit> m_field;
    TextButton *m_convert = nullptr;
    TextButton *m_keep = nullptr;
};
