#pragma once
// Usage analytics: named custom events without parameters.
#include <string>
#include <vector>

namespace platform {

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
};

/// Test and headless form: records the events in order.
class RecordingAnalytics final : public IAnalytics {
public:
    std::vector<std::string> events;
    void LogEvent(const std::string& name) override { events.push_back(name); }
};

}  // namespace platform
