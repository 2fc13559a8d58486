#pragma once
// Debug log: info, warning and error lines, each stamped with the game time.
// Lines go to every installed sink; the default sink writes "[T] LEVEL: text" to stdout/stderr.
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class ELogLevel { Info, Warning, Error };

/// One line of the log as sinks receive it.
struct LogLine {
    double      time = 0.0;   ///< s of game time since start when the line was written
    ELogLevel   level = ELogLevel::Info;
    std::string text;
};

/// The "[T] LEVEL: text" form used on stdout and in log files.
std::string FormatLogLine(const LogLine& line);
const char* LogLevelName(ELogLevel level);

class Debug {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Log(const std::string& text);
    static void LogWarning(const std::string& text);
    static void LogError(const std::string& text);
    static void Write(ELogLevel level, const std::string& text);

    /// Adds a sink; returns an id for RemoveSink.
    static int  AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Console output on or off (headless runs print to stdout; tests usually silence it).
    static void SetConsole(bool on, bool errorsToStderr = false);
    /// Also append every line to this file (empty path: stop).
    static bool SetFile(const std::string& path);
    /// Source of the time stamp (the engine installs its game clock).
    static void SetTimeSource(std::function<double()> source);
};

/// Collects log lines while alive; tests use it to assert on what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return mLines; }
    bool Contains(const std::string& part) const;
    int  Count(const std::string& part) const;
    int  Count(ELogLevel level) const;
    void Clear() { mLines.clear(); }

private:
    int mSink = -1;
    std::vector<LogLine> mLines;
};

}  // namespace eng
