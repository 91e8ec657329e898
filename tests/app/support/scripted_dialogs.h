/*
 * Answers file dialogs without showing any: the three overrides record the call and draw from one
 * shared queue, so a test queues its answers in the order the dialogs will be asked for, whatever
 * their kind.
 */
#pragma once

#include "platform/file_dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// The native dialogs as a test scripts them: each answers with the next scripted path; nothing
// scripted means "cancelled". What each was asked is kept.
class ScriptedDialogs final : public kivora::FileDialogs {
public:
    // A queued nullopt cancels one dialog and keeps the rest: with {nullopt, "/a"} the first call
    // is cancelled and the second gets "/a".
    std::deque<std::optional<std::string>> answers;
    int saveCalls = 0;
    int openCalls = 0;
    int folderCalls = 0;
    // openFile leaves the title and suggestedName of an earlier call standing, and chooseFolder
    // leaves suggestedName and extensions.
    std::string title;
    std::string suggestedName;
    std::vector<std::string> extensions;

    std::optional<std::string> saveFile(std::string_view asked, std::string_view suggested,
                                        const std::vector<std::string> &offered) override
    {
        ++saveCalls;
        title = asked;
        suggestedName = suggested;
        extensions = offered;
        return next();
    }
    std::optional<std::string> openFile(const std::vector<std::string> &offered) override
    {
        ++openCalls;
        extensions = offered;
        return next();
    }
    std::optional<std::string> chooseFolder(std::string_view asked) override
    {
        ++folderCalls;
        title = asked;
        return next();
    }

private:
    std::optional<std::string> next()
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
