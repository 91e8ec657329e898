#pragma once

#include "erd/sql_generator.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class ThemeState;
class ThemedDialog;

namespace kivora {
class Clipboard;
}

// The in-window dialogs of the diagram view. Each returns at once; its answer comes through the
// function it is given, after the dialog has closed.

// A short list to pick one entry from, with "취소": the relation type and the SQL dialect. An
// entry leads with an emoji or with a short label in an accent-tinted badge.
struct ErdChoice {
    enum class Lead { emoji, badge };
    Lead lead = Lead::emoji;
    QString leadText;
    QString label;
    QString objectName;
};

struct ErdChoiceList {
    // The dialog is named name + "Dialog" and its cancel button name + "Cancel".
    const char *name;
    QString title;
    std::vector<ErdChoice> choices;
};

// `chosen` runs with the place of the entry picked, or -1 for "취소", Escape or a click beside.
ThemedDialog *askErdChoice(QWidget *over, const ThemeState &theme, ErdChoiceList list,
                           std::function<void(int)> chosen);

// "관계 타입 선택": the four cardinalities in order.
ErdChoiceList relationTypeChoices();
// "SQL 변환 - DB 선택": the five dialects in order.
ErdChoiceList sqlDialectChoices();

// "SQL 변환 결과 — …": the text, selectable, and "SQL 복사", which puts it on `clipboard` and says
// "복사됨" until two seconds after the last press.
ThemedDialog *showSqlOutputDialog(QWidget *over, const ThemeState &theme, kivora::SqlDbType type,
                                  const QString &sql, kivora::Clipboard *clipboard);

// "헤더 색상": the eight header colours; the one of `current` is ringed. `picked` runs with the
// index chosen.
ThemedDialog *showHeaderColorPicker(QWidget *over, const ThemeState &theme,
                                    std::optional<std::int64_t> current,
                                    std::function<void(std::int64_t)> picked);
