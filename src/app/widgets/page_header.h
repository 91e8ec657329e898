#pragma once

#include "text/text_splice.h"

#include <QWidget>

#include <string_view>

class EmojiButton;
class PageTitleField;
class QAbstractButton;
class QSpacerItem;
class ThemeState;

// The page's big icon (only when it has one; a click asks for the emoji picker) over the title
// field. The owner fills the field only when another page becomes current; every edit of the
// user is reported as it happens, IME commits included.
class PageHeader final : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(const ThemeState &theme, QWidget *parent = nullptr);

    // An empty emoji hides the icon and the space under it.
    void setIcon(const QString &emoji);
    // Replaces the field's text; never call it while the same page stays current.
    void setTitle(std::string_view title);
    void setSpaceBelowTitle(int space);

    PageTitleField *titleField() const { return m_title; }
    QAbstractButton *iconButton() const;

signals:
    void iconClicked();
    // The user changed the title: the change alone (see WrappingTextField::textEdited).
    void titleEdited(const kivora::TextSplice &change);

private:
    void applyPalette();

    const ThemeState &m_theme;
    EmojiButton *m_icon = nullptr;
    QSpacerItem *m_iconGap = nullptr;
    PageTitleField *m_title = nullptr;
    QSpacerItem *m_belowTitle = nullptr;
};
