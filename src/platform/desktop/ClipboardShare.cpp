/*
 * Shares a text by copying it to the clipboard, logging only when that worked.
 */
#include "platform/desktop/ClipboardShare.h"

#include "engine/runtime/Clipboard.h"
#include "engine/runtime/Log.h"

namespace platform {

void ClipboardShare::ShareText(const std::string& text) {
    if (eng::Clipboard::SetText(text)) eng::Debug::Log("share: the text is on the clipboard");
}

}  // namespace platform
