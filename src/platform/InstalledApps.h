#pragma once
// Whether another application (a promoted game, by its package identifier) is installed.
#include <set>
#include <string>
#include <vector>

namespace platform {

class IInstalledApps {
public:
    virtual ~IInstalledApps() = default;
    virtual bool IsInstalled(const std::string& packageId) = 0;
};

/// Answers from a list: the desktop form (the list comes from a file in the user data folder) and
/// the test form (the test fills it and reads the questions asked).
class ListedInstalledApps final : public IInstalledApps {
public:
    ListedInstalledApps() = default;
    explicit ListedInstalledApps(std::set<std::string> installed) : installed(std::move(installed)) {}
    std::set<std::string> installed;
    std::vector<std::string> queries;  ///< every identifier asked about, in order
    bool IsInstalled(const std::string& packageId) override {
        queries.push_back(packageId);
        return installed.count(packageId) != 0;
    }
};

}  // namespace platform
