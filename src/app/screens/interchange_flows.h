#pragma once

#include <chrono>
#include <string>

class ControllerBridge;
class QWidget;
class ThemeState;

// Markdown and iCalendar files in and out, as the JSON file flows do it: the native dialog, then
// a toast that tells how it went. A cancelled dialog shows nothing; a failure shows an error
// toast, in the words errorText chooses, and changes nothing. Files are read on another thread;
// each returns at once.

// "Markdown으로 내보내기": the page as TITLE.md where the user chooses.
void exportPageAsMarkdown(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                          const std::string &pageId);

// "워크스페이스를 Markdown으로 내보내기": every page into a folder the user chooses, converted and
// written on another thread from a copy of the workspace, so the window goes on meanwhile. When
// it takes longer than `progressAfter`, a toast follows it page by page until the outcome's
// toast takes its place. When files of the names it would write are in the folder already, it
// asks before it replaces them.
inline constexpr std::chrono::milliseconds markdownProgressAfter{500};
void exportWorkspaceAsMarkdown(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                               std::chrono::milliseconds progressAfter = markdownProgressAfter);

// "Markdown 가져오기": a .md file the user picks becomes a note page at the end of the top
// level (its first heading, else the file's name, is the title), and the page is opened.
void importMarkdownPage(QWidget *window, ControllerBridge &bridge, const ThemeState &theme);

// The calendar's "내보내기": every schedule as kivora_calendar.ics where the user chooses.
void exportCalendar(QWidget *window, ControllerBridge &bridge, const ThemeState &theme);
// The calendar's "가져오기": the events of a .ics file the user picks, as schedules.
void importCalendar(QWidget *window, ControllerBridge &bridge, const ThemeState &theme);
// The same for a file already chosen (dropped on the calendar). The toast says how many
// schedules were made, and in a second sentence how many were there already or left out.
void importCalendarFile(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                        const std::string &path);
