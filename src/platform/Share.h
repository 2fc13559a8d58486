#pragma once
// Sharing a text (a title and the store link) through the device's share sheet.
#include <string>
#include <vector>

namespace platform {

class IShare {
public:
    virtual ~IShare() = default;
    /// Hands the text to the share sheet; nothing comes back.
    virtual void ShareText(const std::string& text) = 0;
};

/// Test and headless form: records every text.
class RecordingShare final : public IShare {
public:
    std::vector<std::string> shared;
    void ShareText(const std::string& text) override { shared.push_back(text); }
};

}  // namespace platform
