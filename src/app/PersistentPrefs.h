#pragma once
// The preference store a real run keeps its progress in: an SQLite file on the desktop, the
// browser's localStorage on the web. Tests use the memory store instead.
#include <memory>
#include <string>

#include "engine/runtime/PlayerPrefs.h"

namespace longshot {

/// Opens the persistent store; an empty path means the platform's default place.
std::unique_ptr<eng::PrefsStore> OpenPersistentPrefs(const std::string& path);

}  // namespace longshot
