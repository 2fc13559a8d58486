#pragma once
// The preference store a real run keeps its progress in: an SQLite file on the desktop, the
// browser's localStorage on the web. Tests use the memory store instead.
#include <memory>
#include <string>

#include "engine/runtime/PlayerPrefs.h"

namespace longshot {

/// Opens the persistent store; an empty path means the platform's default place.
std::unique_ptr<eng::PrefsStore> OpenPersistentPrefs(const std::string& path);
/// False, with one line saying why, when the store's place must not be used (on the desktop: a
/// folder or a special file, which is left as it is).
bool CheckPersistentPrefs(const std::string& path, std::string& outError);

}  // namespace longshot
