#pragma once

#include "platform/clipboard.h"

#include <string>
#include <string_view>

// Keeps what was copied, for tests that copy.
class FakeClipboard final : public kivora::Clipboard {
public:
    void setText(std::string_view text) override { this->text = std::string(text); }
    std::string text;
};
