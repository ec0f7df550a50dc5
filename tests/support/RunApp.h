#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include <string>

// Runs a shell command (stdout and stderr together) and returns what it printed; `status` gets
// the exit status as pclose gives it.
inline std::string RunCommand(const std::string& command, int& status) {
    const std::string cmd = command + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    status = pclose(pipe.release());
    return out;
}

// Runs the real program with `args`, as RunCommand.
inline std::string RunApp(const std::string& args, int& status) {
    return RunCommand(std::string(BD_APP_BINARY) + " " + args, status);
}
