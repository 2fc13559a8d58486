/*
 * Keeps the run's application facts in one process-wide state object, built on first use, which
 * the static functions read and change. Quit only raises a flag; it stays up until ResetQuit.
 */
#include "engine/runtime/Application.h"

#include <filesystem>

#include "engine/runtime/Log.h"

namespace eng {
namespace {
struct AppState {
    std::string productName;
    std::string identifier;
    bool headless = false;
    bool quit = false;
    std::function<void(const std::string&)> urlHandler;
    std::string dataPath;
};
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

const std::string& Application::productName() { return S().productName; }
const std::string& Application::identifier() { return S().identifier; }
void Application::SetProductName(std::string name) { S().productName = std::move(name); }
void Application::SetIdentifier(std::string id) { S().identifier = std::move(id); }

bool Application::isHeadless() { return S().headless; }
void Application::SetHeadless(bool on) { S().headless = on; }
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
void Application::ResetQuit() { S().quit = false; }

void Application::OpenURL(const std::string& url) {
    Debug::Log("open url: " + url);
    // Without a handler the request ends with the log line above.
    if (S().urlHandler) S().urlHandler(url);
}

void Application::SetUrlHandler(std::function<void(const std::string&)> h) { S().urlHandler = std::move(h); }

std::string Application::persistentDataPath() {
    // The fallback path is stored the first time it is needed, so a product name set later no
    // longer moves it. With no name the folder is "unnamed-data".
    AppState& s = S();
    // The program sets the user data folder (platform::IUserData); a run without one (a test that
    // does not care) writes into a folder of the system's temporary folder instead.
    if (s.dataPath.empty())
        s.dataPath = (std::filesystem::temp_directory_path() /
                      ((s.productName.empty() ? std::string("unnamed") : s.productName) + "-data"))
                         .string();
    std::error_code ec;
    // Runs on each call, so a folder deleted meanwhile comes back. A file system failure goes into
    // ec instead of throwing, and the path is returned all the same.
    std::filesystem::create_directories(s.dataPath, ec);
    return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& dir) { S().dataPath = dir; }

}  // namespace eng
