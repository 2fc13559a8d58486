/*
 * Formats log lines and hands them to the console, an optional file and the registered sinks. The
 * Debug functions share one process-wide state, and the level shortcuts all pass through Write,
 * which stamps the time and delivers the line. LogCapture is a sink tied to an object's lifetime
 * that stores lines for later counting.
 */
#include "engine/runtime/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace eng {
namespace {

struct LogState {
    std::map<int, Debug::Sink> sinks;
    int nextId = 1;
    bool console = true;
    bool errorsToStderr = false;
    std::unique_ptr<std::ofstream> file;
    std::function<double()> timeSource;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(ELogLevel level) {
    switch (level) {
        case ELogLevel::Info: return "info";
        case ELogLevel::Warning: return "warning";
        case ELogLevel::Error: return "error";
    }
    // Reached for a value outside the enumeration, which reads as "info".
    return "info";
}

// A warning "low" at 1.5 s becomes "[1.500] warning: low".
std::string FormatLogLine(const LogLine& line) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[%.3f] ", line.time);
    return std::string(stamp) + LogLevelName(line.level) + ": " + line.text;
}

void Debug::Log(const std::string& text) { Write(ELogLevel::Info, text); }
void Debug::LogWarning(const std::string& text) { Write(ELogLevel::Warning, text); }
void Debug::LogError(const std::string& text) { Write(ELogLevel::Error, text); }

void Debug::Write(ELogLevel level, const std::string& text) {
    LogState& s = State();
    // Without a time source the stamp is 0.
    LogLine line{s.timeSource ? s.timeSource() : 0.0, level, text};
    if (s.console || s.file) {
        const std::string formatted = FormatLogLine(line);
        if (s.console) {
            FILE* out = (s.errorsToStderr && level == ELogLevel::Error) ? stderr : stdout;
            std::fprintf(out, "%s\n", formatted.c_str());
            std::fflush(out);
        }
        if (s.file) {
            *s.file << formatted << '\n';
            // Flushed per line, so the text has left the program's buffer before Write goes on.
            s.file->flush();
        }
    }
    // A sink may remove itself while it runs: iterate over a copy of the ids.
    std::vector<int> ids;
    ids.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) ids.push_back(id);
    // Sinks run in the order they were added, as ids rise and the map is sorted. One removed by an
    // earlier sink is skipped; one added meanwhile starts with the next line.
    for (int id : ids) {
        auto it = s.sinks.find(id);
        if (it != s.sinks.end()) it->second(line);
    }
}

int Debug::AddSink(Sink sink) {
    LogState& s = State();
    const int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

// An unknown id has no effect.
void Debug::RemoveSink(int id) { State().sinks.erase(id); }

void Debug::SetConsole(bool on, bool errorsToStderr) {
    State().console = on;
    State().errorsToStderr = errorsToStderr;
}

// The old file is closed first, so a failed open returns false and leaves file logging off.
// Existing content is kept, as the file is opened for appending.
bool Debug::SetFile(const std::string& path) {
    LogState& s = State();
    s.file.reset();
    if (path.empty()) return true;
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*f) return false;
    s.file = std::move(f);
    return true;
}

void Debug::SetTimeSource(std::function<double()> source) { State().timeSource = std::move(source); }

LogCapture::LogCapture() {
    // The sink holds this object's address, so the object must stay in place until the destructor
    // removes the sink.
    mSink = Debug::AddSink([this](const LogLine& line) { mLines.push_back(line); });
}

LogCapture::~LogCapture() { Debug::RemoveSink(mSink); }

bool LogCapture::Contains(const std::string& part) const { return Count(part) > 0; }

// Counts matching lines, not occurrences: a line containing the text twice adds one.
int LogCapture::Count(const std::string& part) const {
    int n = 0;
    for (const LogLine& l : mLines)
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(ELogLevel level) const {
    int n = 0;
    for (const LogLine& l : mLines)
        if (l.level == level) ++n;
    return n;
}

}  // namespace eng
