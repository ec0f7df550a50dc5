#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

// A path under the temporary folder that no other test process uses: the process id keeps
// tests run side by side, and two checkouts tested at once, apart.
inline std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("bd" + std::to_string(getpid()) + "_" + name);
}
