#pragma once
// The one folder a run writes to: preferences, screenshots, logs and analytics all live in it.
#include <string>

namespace platform {

class IUserData {
public:
    virtual ~IUserData() = default;
    /// The folder (absolute), created on first use.
    virtual std::string Folder() = 0;
    /// A file of the folder.
    std::string File(const std::string& name) { return Folder() + "/" + name; }
};

/// A fixed folder (tests, or a run told where to write).
class FixedUserData final : public IUserData {
public:
    explicit FixedUserData(std::string folder) : mFolder(std::move(folder)) {}
    std::string Folder() override;

private:
    std::string mFolder;
};

}  // namespace platform
