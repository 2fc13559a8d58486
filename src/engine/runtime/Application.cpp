#include "engine/runtime/Application.h"

#include <cstdlib>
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
    if (S().urlHandler) S().urlHandler(url);
}

void Application::SetUrlHandler(std::function<void(const std::string&)> h) { S().urlHandler = std::move(h); }

std::string Application::persistentDataPath() {
    AppState& s = S();
    if (s.dataPath.empty()) {
        std::string base;
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
        else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
        else base = ".";
        s.dataPath = base + "/longshot";
    }
    std::error_code ec;
    std::filesystem::create_directories(s.dataPath, ec);
    return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& dir) { S().dataPath = dir; }

}  // namespace eng
