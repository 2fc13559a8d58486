/*
 * Passes text to the installed backend, or keeps it in a string while there is none.
 */
#include "engine/runtime/Clipboard.h"

#include "engine/runtime/Statics.h"

namespace eng {
namespace {
struct State {
    IClipboard* backend = nullptr;
    std::string memory;
};
State& S() {
    static State s;
    return s;
}
// When the reset runs, the backend pointer and the kept text both go.
ENG_STATIC_RESET([] { S() = State{}; });
}  // namespace

bool Clipboard::SetText(const std::string& text) {
    if (S().backend) return S().backend->SetText(text);
    S().memory = text;
    return true;
}

std::string Clipboard::GetText() { return S().backend ? S().backend->GetText() : S().memory; }

void Clipboard::SetBackend(IClipboard* backend) { S().backend = backend; }

}  // namespace eng
