#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class ThemeState;
class ThemedDialog;

// "텍스트 입력": one field, autofocused, with "취소" and "추가". Enter in the field adds too, and
// dismissing the dialog (Escape, a click beside it) counts as "취소". `answered` gets the text as
// typed, not trimmed, or nothing when cancelled; Hangul in composition when Enter comes is
// committed first, as the field shows it.
ThemedDialog *askDesignText(QWidget *over, const ThemeState &theme,
                            std::function<void(std::optional<QString>)> answered);
