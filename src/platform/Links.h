#pragma once
// Opening links: the store page, promoted games, the privacy policy. eng::Application::OpenURL
// reaches the installed opener.
#include <string>
#include <vector>

namespace platform {

class ILinkOpener {
public:
    virtual ~ILinkOpener() = default;
    /// Opens `url` with the device's opener; false when it was refused or could not be started.
    virtual bool Open(const std::string& url) = 0;
};

/// The links a device opener accepts: "http://" or "https://" (scheme in any case) followed by a
/// host, without spaces or control characters. Anything else (files, other schemes, options for
/// the opener) is refused.
bool IsWebLink(const std::string& url);

/// Test and headless form: records every link, opens nothing.
class RecordingLinkOpener final : public ILinkOpener {
public:
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

}  // namespace platform
