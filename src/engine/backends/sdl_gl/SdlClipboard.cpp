/*
 * Passes text to and from the desktop clipboard; a refused write is logged and returned as false.
 */
#include "engine/backends/sdl_gl/SdlClipboard.h"

#include <SDL.h>

#include "engine/runtime/Log.h"

namespace eng {

bool SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Debug::LogWarning(std::string("the clipboard cannot take the text: ") + SDL_GetError());
    return false;
}

std::string SdlClipboard::GetText() {
    // SDL hands over a buffer to release with SDL_free, so its text is copied first.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace eng
