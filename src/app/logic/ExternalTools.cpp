/*
 * Lists desktop calculator programs and finds the first program of a list that is present as an
 * executable file in the directories of a PATH-style text.
 */
#include "app/logic/ExternalTools.h"

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

namespace velquor {

const std::vector<std::string>& KnownCalculators() {
    static const std::vector<std::string> calculators = {
        "gnome-calculator", "kcalc",         "galculator", "mate-calc",
        "qalculate-qt",     "qalculate-gtk", "xcalc",
    };
    return calculators;
}

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a program counts. The regular-file test is needed because a
    // directory can pass X_OK as well.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string FindFirstOnPath(const std::vector<std::string>& candidates,
                            const std::string& searchPath) {
    std::vector<std::string> directories;
    std::stringstream list(searchPath);
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty()) // an empty entry would mean the current directory: never search it
            directories.push_back(dir);
    // Programs form the outer loop, so their order outranks that of the directories: "kcalc" in
    // the last directory wins over "xcalc" in the first.
    for (const std::string& program : candidates)
        for (const std::string& dir : directories) {
            const std::string path = dir + (dir.back() == '/' ? "" : "/") + program;
            if (isExecutableFile(path))
                return path;
        }
    return {};
}

} // namespace velquor
