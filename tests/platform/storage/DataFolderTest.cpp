/*
 * Checks which folder UserDataFolder picks for each mix of XDG_DATA_HOME and HOME, setting both
 * variables for one case and putting them back before the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/storage/DataFolder.h"

namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied into a string, since the pointer from getenv may not survive the setenv or
        // unsetenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// An empty or relative XDG_DATA_HOME counts as unset; with both variables missing the answer is an
// empty string.
TEST(DataFolder, FollowsTheXdgRulesThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me/basedefence"},
        {nullptr, "/home/me", "/home/me/.local/share/basedefence"},
        {"", "/home/me", "/home/me/.local/share/basedefence"},
        {"relative/dir", "/home/me", "/home/me/.local/share/basedefence"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(UserDataFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
