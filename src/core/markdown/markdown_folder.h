#pragma once

#include "erd/sql_generator.h"
#include "models/page_model.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kivora {

// A page title as a file or folder name that stays inside the folder it is written to: no '/'
// or '\', no NUL or other control character, none of < > : " | ? * (which Windows refuses), no
// leading dot (no hidden file, no "." or ".."), no trailing dot or blank, not a name Windows
// reserves (CON, NUL, COM1, …), at most maxFileNameBytes of UTF-8 cut at a character boundary.
// Korean and every other script stay as they are. An empty result is "제목 없음", the title a
// new page gets.
std::string safeFileName(std::string_view title);
inline constexpr std::size_t maxFileNameBytes = 120;

// Where each page goes when the workspace is written as a folder: a relative path of safe
// names joined by '/', ending in ".md". Pages follow the page tree (a page's children sit in a
// folder named as its file, without ".md"); a board's card pages sit in the board's folder;
// pages the tree does not reach sit at the top. Names are unique within their folder, ignoring
// case, by " (2)", " (3)", … Pages in the trash are left out.
struct MarkdownFolderPlan {
    std::vector<std::string> pageIds; // in the order they are written
    std::unordered_map<std::string, std::string> fileOf;
};
MarkdownFolderPlan planMarkdownFolder(const WorkspaceStore &store);

// The address of `toFile` as a link in `fromFile`, both relative paths of the plan.
std::string relativeLink(std::string_view fromFile, std::string_view toFile);

// Links as the file of `pageId` in the plan addresses the other pages' files.
std::function<std::string(std::string_view)> linksFrom(const MarkdownFolderPlan &plan,
                                                       std::string_view pageId);

// How far a folder's writing has come, for a window that shows it while another thread writes:
// `total` is set once the plan is made, `written` counts the files as they are written.
struct MarkdownFolderProgress {
    std::atomic<std::size_t> total{0};
    std::atomic<std::size_t> written{0};
};

// Writes every page of the plan under `directory` (made when missing), each file replaced
// whole. Returns how many files were written. Throws FileError.
std::size_t writeMarkdownFolder(const WorkspaceStore &store, const std::filesystem::path &directory,
                                SqlDbType dialect = SqlDbType::postgresql,
                                MarkdownFolderProgress *progress = nullptr);

} // namespace kivora
