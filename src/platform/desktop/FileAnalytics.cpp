/*
 * Appends each event to a file as one line of JSON with its UTC time, opening and closing the file
 * for each event.
 */
#include "platform/desktop/FileAnalytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

namespace platform {

FileAnalytics::FileAnalytics(std::string path, std::function<std::time_t()> now)
    : mPath(std::move(path)), mNow(now ? std::move(now) : [] { return std::time(nullptr); }) {}

void FileAnalytics::LogEvent(const std::string& name) {
    const std::time_t t = mNow();
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const nlohmann::json line = {{"event", name}, {"time", stamp}};
    std::ofstream out(mPath, std::ios::app);
    // dump() escapes quotes and line breaks in the name, which keeps an event on one line.
    if (out) out << line.dump() << '\n';
    // Warns once per object, so a path that cannot be written does not flood the log.
    if ((!out || !out.good()) && !mWarned) {
        mWarned = true;
        eng::Debug::LogWarning("analytics: cannot write \"" + mPath + "\"; events are dropped");
    }
}

}  // namespace platform
