// The include-direction check: no file includes a header of a layer above its own.
//
//   check_includes SOURCE_ROOT TABLE
//
// TABLE is written by the build (cmake/Layers.cmake, <build>/layers.txt). Its lines:
//
//   layer FOLDER ALLOWED...      files under FOLDER may include files under the ALLOWED folders
//                                (a file belongs to the longest FOLDER that contains it; lines of
//                                one FOLDER add up)
//   levels FOLDER A B | C | D    inside FOLDER, a file of subfolder C may include C and A, B
//                                (earlier groups), not D; subfolders of one group see each other
//
// Every .h and .cpp under src/ and tests/ is read; each `#include "..."` is resolved the way the
// compiler would (next to the file, then as src/PATH or PATH from the root) and judged by the
// folder of the file it names. Includes of files outside the tree (libraries) are not judged.
// Prints every violation as FILE:LINE and exits 1 if there is any.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string folder;
    std::set<std::string> allowed;
};

struct Levels {
    std::string folder;
    std::map<std::string, int> level;  ///< subfolder -> group index
};

struct Table {
    std::vector<Layer> layers;
    std::vector<Levels> levels;
};

bool Within(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bool ReadTable(const std::string& file, Table& t, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the layer table " + file;
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        if (kind == "layer") {
            Layer l;
            if (!(words >> l.folder)) {
                error = file + ":" + std::to_string(n) + ": a layer line needs its folder";
                return false;
            }
            for (std::string w; words >> w;) l.allowed.insert(w);
            l.allowed.insert(l.folder);
            // Several binaries built from one folder (device tests): the folder sees what any links.
            auto same = std::find_if(t.layers.begin(), t.layers.end(), [&](const Layer& o) { return o.folder == l.folder; });
            if (same != t.layers.end()) same->allowed.insert(l.allowed.begin(), l.allowed.end());
            else t.layers.push_back(l);
        } else if (kind == "levels") {
            Levels lv;
            if (!(words >> lv.folder)) {
                error = file + ":" + std::to_string(n) + ": a levels line needs its folder";
                return false;
            }
            int group = 0;
            for (std::string w; words >> w;) {
                if (w == "|") ++group;
                else lv.level[w] = group;
            }
            t.levels.push_back(lv);
        } else {
            error = file + ":" + std::to_string(n) + ": unknown line kind \"" + kind + "\"";
            return false;
        }
    }
    return true;
}

/// The layer a path belongs to (the longest folder that contains it), or null.
const Layer* Owner(const Table& t, const std::string& path) {
    const Layer* best = nullptr;
    for (const Layer& l : t.layers)
        if (Within(path, l.folder) && (!best || l.folder.size() > best->folder.size())) best = &l;
    return best;
}

/// The first folder level below `folder` of a path inside it ("src/game/weapon/Gun.h" -> "weapon").
std::string SubFolder(const std::string& path, const std::string& folder) {
    const std::string rest = path.substr(folder.size() + 1);
    const size_t slash = rest.find('/');
    return slash == std::string::npos ? std::string() : rest.substr(0, slash);
}

std::string Relative(const fs::path& p, const fs::path& root) {
    return fs::weakly_canonical(p).lexically_relative(root).generic_string();
}

/// The tree path an include names, as the compiler finds it; empty for files outside the tree.
std::string Resolve(const fs::path& root, const fs::path& file, const std::string& name) {
    const fs::path candidates[] = {file.parent_path() / name, root / "src" / name, root / name};
    for (const fs::path& c : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(c, ec)) return Relative(c, root);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_includes SOURCE_ROOT TABLE\n");
        return 2;
    }
    const fs::path root = fs::weakly_canonical(argv[1]);
    Table table;
    std::string error;
    if (!ReadTable(argv[2], table, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    std::vector<std::string> files;
    for (const char* top : {"src", "tests"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / top, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            if (it->is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(Relative(it->path(), root));
        }
    }
    std::sort(files.begin(), files.end());

    int violations = 0, includes = 0;
    std::set<std::string> reportedFolders;
    auto report = [&](const std::string& where, const std::string& what) {
        std::printf("%s: %s\n", where.c_str(), what.c_str());
        ++violations;
    };
    for (const std::string& file : files) {
        const Layer* owner = Owner(table, file);
        if (!owner) {
            report(file, "belongs to no layer of the table (add its folder as a layer)");
            continue;
        }
        const Levels* levels = nullptr;
        for (const Levels& lv : table.levels)
            if (lv.folder == owner->folder) levels = &lv;
        int ownLevel = -1;
        if (levels) {
            const std::string sub = SubFolder(file, levels->folder);
            auto it = levels->level.find(sub);
            if (it != levels->level.end()) {
                ownLevel = it->second;
            } else if (reportedFolders.insert(levels->folder + "/" + sub).second) {
                report(file, "its folder " + levels->folder + "/" + sub +
                                 " is not in the folder order (LONGSHOT_GAME_FOLDERS in src/CMakeLists.txt)");
            }
        }

        std::ifstream in(root / file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line.compare(first, 8, "#include") != 0) continue;
            const size_t open = line.find('"', first);
            const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close == std::string::npos) continue;  // <library> includes
            const std::string name = line.substr(open + 1, close - open - 1);
            const std::string target = Resolve(root, root / file, name);
            if (target.empty()) continue;
            ++includes;
            const std::string where = file + ":" + std::to_string(n);
            const Layer* to = Owner(table, target);
            if (!to) continue;
            if (!owner->allowed.count(to->folder)) {
                report(where, "includes \"" + name + "\" of " + to->folder + ", which " + owner->folder +
                                  " does not build on (a layer above it or beside it)");
                continue;
            }
            if (levels && to == owner && ownLevel >= 0) {
                const std::string sub = SubFolder(target, levels->folder);
                auto it = levels->level.find(sub);
                if (it != levels->level.end() && it->second > ownLevel)
                    report(where, "includes \"" + name + "\" of " + levels->folder + "/" + sub + ", a folder above " +
                                      levels->folder + "/" + SubFolder(file, levels->folder) +
                                      " in LONGSHOT_GAME_FOLDERS (src/CMakeLists.txt)");
            }
        }
    }
    std::printf("%zu files, %d includes of the tree checked: %d violation%s\n", files.size(), includes, violations,
                violations == 1 ? "" : "s");
    return violations ? 1 : 0;
}
