/*
 * Finds folders from the environment and from /proc, with an empty string for no answer, and
 * touches the disk's contents only in MakeParentFolder.
 */
#include "platform/storage/DataFolder.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string UserDataFolder() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/basedefence";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::string(home) + "/.local/share/basedefence";
    return {};
}

std::string ProgramFolder() {
    std::error_code ec;
    // The kernel keeps this link to the running binary, so the working directory does not matter.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

bool MakeParentFolder(const std::string& file, std::string& error) {
    const fs::path folder = fs::path(file).parent_path();
    // A bare file name has no parent part and needs no folder.
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        error = folder.string() + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}
