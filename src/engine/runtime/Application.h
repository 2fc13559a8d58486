#pragma once
// Application-wide facts and requests: product name, identifier, quitting, opening links and the
// writable data folder. Links and quitting go through hooks the app installs (platform services).
#include <functional>
#include <string>

namespace eng {

class Application {
public:
    static const std::string& productName();
    static const std::string& identifier();
    static bool isAndroid() { return false; }
    static bool isHeadless();
    static void SetHeadless(bool on);
    /// Asks the app to quit at the end of the frame.
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();
    /// Opens a link through the installed handler; the request is logged either way.
    static void OpenURL(const std::string& url);
    static void SetUrlHandler(std::function<void(const std::string&)> handler);
    /// The folder for saved files (screenshots, preferences); created on demand.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
};

}  // namespace eng
