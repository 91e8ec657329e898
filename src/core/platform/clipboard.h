#pragma once

#include <string_view>

namespace kivora {

// The system clipboard, plain text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(std::string_view text) = 0;
};

} // namespace kivora
