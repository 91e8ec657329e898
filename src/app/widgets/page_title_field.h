#pragma once

#include "widgets/common/wrapping_text_field.h"

// The page's title in its header: one paragraph that wraps over as many lines as it needs and
// grows with them, so a long title shows whole, from its beginning. Enter adds no line, and
// line breaks in pasted text become blanks. Only the user's edits are reported, input method
// commits included; the owner's refills are not.
class PageTitleField final : public WrappingTextField {
    Q_OBJECT
public:
    explicit PageTitleField(QWidget *parent = nullptr);

    QString text() const { return documentText(*document()); }
    // Replaces the text, with the caret at its end and a fresh undo history; reports nothing.
    void setText(std::string_view utf8);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QString insertableText(const QString &given) const override;
};
