#pragma once
// The installed-app list of a desktop: a text file with one package identifier a line (blank
// lines and lines starting with # are skipped). A desktop has none of the promoted phone games,
// so a missing file means none is installed.
#include <set>
#include <string>

namespace platform {

std::set<std::string> ReadInstalledAppList(const std::string& path);

}  // namespace platform
