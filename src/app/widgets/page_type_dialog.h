#pragma once

#include <functional>

class QWidget;
class ThemeState;

namespace kivora {
enum class PageType;
}

// Asks which kind of page to make. Opens the modal dialog over `from`'s window and returns at
// once; `onChosen` runs after the dialog has closed with a choice, and only while `from` still
// exists and is shown, so a view that went away meanwhile creates nothing. Dismissing the
// dialog (Escape, closing it) runs nothing.
void showPageTypeDialog(QWidget *from, const ThemeState &theme,
                        std::function<void(kivora::PageType)> onChosen);
