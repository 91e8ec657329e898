#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kivora {

enum class WorkspaceErrorKind {
    pageNotFound,   // "Page not found: <id>"
    columnNotFound, // "Column not found: <id>"
};

// An operation was asked to work on something that does not exist where the caller promised
// it would: a page or a board column gone under a click. Nothing was changed. The app words it
// by its kind; what() keeps the English message of the record it names.
class WorkspaceError : public std::runtime_error {
public:
    WorkspaceError(WorkspaceErrorKind kind, std::string_view id)
        : std::runtime_error((kind == WorkspaceErrorKind::pageNotFound ? "Page not found: "
                                                                       : "Column not found: ") +
                             std::string(id)),
          m_kind(kind), m_id(id)
    {
    }
    WorkspaceErrorKind kind() const { return m_kind; }
    const std::string &id() const { return m_id; }

private:
    WorkspaceErrorKind m_kind;
    std::string m_id;
};

} // namespace kivora
