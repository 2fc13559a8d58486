#pragma once
// The desktop clipboard through SDL (needs the video subsystem, i.e. an open window).
#include "engine/runtime/Clipboard.h"

namespace eng {

class SdlClipboard final : public IClipboard {
public:
    bool SetText(const std::string& text) override;
    std::string GetText() override;
};

}  // namespace eng
