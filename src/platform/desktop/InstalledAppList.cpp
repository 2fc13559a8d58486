/*
 * Trims spaces, tabs and carriage returns from each line and gathers the rest in a set, so
 * duplicates merge and an unopenable file gives an empty set.
 */
#include "platform/desktop/InstalledAppList.h"

#include <fstream>

namespace platform {

std::set<std::string> ReadInstalledAppList(const std::string& path) {
    std::set<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        const size_t last = line.find_last_not_of(" \t\r");
        out.insert(line.substr(first, last - first + 1));
    }
    return out;
}

}  // namespace platform
