#pragma once
// Application-wide facts and requests: product name, identifier, quitting, opening links and the
// writable data folder. The program sets the facts at start-up (the engine knows no product);
// links go through the handler the program installs (the platform's link opener).
#include <functional>
#include <string>

namespace eng {

class Application {
public:
    /// The product's name and application identifier, as the program set them (empty before).
    static const std::string& productName();
    static const std::string& identifier();
    static void SetProductName(std::string name);
    static void SetIdentifier(std::string id);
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
    /// The user data folder (screenshots; preferences, logs and analytics live there too), as the
    /// program set it; created on demand.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
};

}  // namespace eng
