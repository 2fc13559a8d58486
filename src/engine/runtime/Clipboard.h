#pragma once
// The system clipboard, as a window service: a backend with a window installs its own; without
// one (headless runs, tests) the text is kept in memory.
#include <string>

namespace eng {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual bool SetText(const std::string& text) = 0;
    virtual std::string GetText() = 0;
};

class Clipboard {
public:
    /// False when the backend could not take the text.
    static bool SetText(const std::string& text);
    static std::string GetText();
    /// Installs the window's clipboard (null: back to memory). The caller keeps it alive.
    static void SetBackend(IClipboard* backend);
};

}  // namespace eng
