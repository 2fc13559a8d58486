/*
 * Checks a link and starts the opener as a child process without waiting for it. Children are
 * remembered by process id, so that later launches and the destructor can collect those that have
 * ended.
 */
#include "platform/desktop/DesktopLinks.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/runtime/Log.h"

extern char** environ;

namespace platform {

SpawnLauncher::~SpawnLauncher() { ReapEnded(); }

void SpawnLauncher::ReapEnded() {
    mChildren.erase(std::remove_if(mChildren.begin(), mChildren.end(),
                                   [](int pid) {
                                       int status = 0;
                                       // Zero means still running, so the id is kept; an ended
                                       // child or an error removes it.
                                       return waitpid(pid, &status, WNOHANG) != 0;
                                   }),
                    mChildren.end());
}

bool SpawnLauncher::Launch(const std::vector<std::string>& argv) {
    ReapEnded();
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers refer to the caller's strings, which outlive the spawn call; the list must end
    // with a null.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value, not errno.
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        eng::Debug::LogWarning("cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    mChildren.push_back(pid);
    mLastPid = pid;
    return true;
}

bool DesktopLinkOpener::Open(const std::string& url) {
    if (!IsWebLink(url)) {
        eng::Debug::LogWarning("open url: refused \"" + url + "\" (only http: and https: links are opened)");
        return false;
    }
    return mLauncher.Launch({mOpener, url});
}

}  // namespace platform
