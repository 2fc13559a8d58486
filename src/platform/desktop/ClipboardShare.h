#pragma once
// Sharing on a desktop: the text goes to the clipboard (the window's, or memory when headless).
#include "platform/Share.h"

namespace platform {

class ClipboardShare final : public IShare {
public:
    void ShareText(const std::string& text) override;
};

}  // namespace platform
