#pragma once

#include "text/text_splice.h"

#include <QWidget>

class BlockTextField;
class EmojiButton;
class QAbstractButton;
class QTextDocument;
class ThemeState;

// The top of the card window's page: the card's emoji at 52, or a muted "아이콘 추가" when it
// has none (either opens the emoji picker), over the title, a frameless multi-line field in the
// page title's 34 bold with the hint "제목 없음". The window fills the title once; every edit of
// the user is reported as it happens, IME commits included, never a composition in progress.
class CardHeader final : public QWidget {
    Q_OBJECT
public:
    explicit CardHeader(const ThemeState &theme, QWidget *parent = nullptr);

    void setEmoji(const QString &emoji);
    // Replaces the title's text, with the caret at its end; the window calls it once.
    void setTitle(const QString &title);

    QAbstractButton *emojiButton() const;
    BlockTextField *titleField() const { return m_title; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void emojiClicked();
    // The change alone, as a note's title reports it.
    void titleEdited(const kivora::TextSplice &change);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void applyPalette();
    void formatTitle();

    const ThemeState &m_theme;
    EmojiButton *m_emoji = nullptr;
    QTextDocument *m_document = nullptr;
    BlockTextField *m_title = nullptr;
};
