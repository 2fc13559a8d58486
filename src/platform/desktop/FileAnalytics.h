#pragma once
// Analytics on a desktop: each event is appended to a file as one JSON line,
//   {"event": "promotionlinkopen_on_main_menu", "time": "2025-01-31T18:04:05Z"}
// A file that cannot be written costs one warning for the run; the events are dropped.
#include <ctime>
#include <functional>
#include <string>

#include "platform/Analytics.h"

namespace platform {

class FileAnalytics final : public IAnalytics {
public:
    /// `now` gives the wall-clock time of an event (the system clock unless set).
    explicit FileAnalytics(std::string path, std::function<std::time_t()> now = {});
    void LogEvent(const std::string& name) override;
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
    std::function<std::time_t()> mNow;
    bool mWarned = false;
};

}  // namespace platform
