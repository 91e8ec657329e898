#pragma once

#include "widgets/common/painted_button.h"

#include <QString>

// A page's big emoji on a 64 square (the page header's, the card window's); a click asks for the
// emoji picker. Without an emoji it offers a muted "아이콘 추가" behind its icon instead, sized to
// that line. Under the pointer it lights with the hover colour.
class EmojiButton final : public PaintedButton {
public:
    // How the keyboard's focus shows: a ring in the accent around the square, or the square lit
    // as under the pointer.
    enum class FocusMark { ring, light };

    EmojiButton(FocusMark focusMark, const ThemeState &theme, QWidget *parent);

    void setEmoji(const QString &emoji);
    const QString &emoji() const { return m_emoji; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void resizeToContent();

    FocusMark m_focusMark;
    QString m_emoji;
};
