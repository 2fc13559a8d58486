#pragma once
// Opening links on a desktop: the desktop's opener (xdg-open) started with an argument vector,
// never through a shell, and only for web links (platform::IsWebLink); anything else is refused
// with a log line.
#include <string>
#include <vector>

#include "platform/Links.h"

namespace platform {

/// Starts programs from an argument vector.
class IProcessLauncher {
public:
    virtual ~IProcessLauncher() = default;
    /// Starts argv[0] (looked up in PATH) with the arguments as they are; false when it cannot start.
    virtual bool Launch(const std::vector<std::string>& argv) = 0;
};

/// posix_spawnp without a shell; a started program runs on its own and is reaped once it has
/// ended (checked at the next launch and when the launcher goes), never waited for.
class SpawnLauncher final : public IProcessLauncher {
public:
    ~SpawnLauncher() override;
    bool Launch(const std::vector<std::string>& argv) override;
    /// Process id of the last program started (0 before the first).
    int lastPid() const { return mLastPid; }

private:
    std::vector<int> mChildren;
    int mLastPid = 0;
    void ReapEnded();
};

class DesktopLinkOpener final : public ILinkOpener {
public:
    explicit DesktopLinkOpener(IProcessLauncher& launcher, std::string opener = "xdg-open")
        : mLauncher(launcher), mOpener(std::move(opener)) {}
    bool Open(const std::string& url) override;

private:
    IProcessLauncher& mLauncher;
    std::string mOpener;
};

}  // namespace platform
