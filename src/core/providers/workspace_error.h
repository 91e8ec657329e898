#pragma once

#include <stdexcept>

namespace kivora {

// An operation was asked to work on something that does not exist where the caller promised
// it would ("Page not found: <id>", "Column not found: <id>"). Nothing was changed.
class WorkspaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kivora
