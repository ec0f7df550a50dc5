#pragma once
#include <cstdio>
#include <string>
#include <string_view>

// A file the run writes for the user (dump, report, timeline, events, recording). Opened when
// made, so a path that cannot be written stops the run before it starts; every write is
// checked, and closing says why the file is not whole (a full disk shows only then).
class OutputFile {
public:
    // Throws std::runtime_error "cannot write PATH: reason".
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view text);
    // Flushes and closes: empty when every byte reached the file, else "cannot write PATH: reason".
    std::string Close();
    const std::string& path() const { return path_; }

    // Writes `text` as the whole of `path`; the failure as Close() tells it.
    static std::string WriteWhole(const std::string& path, std::string_view text);

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    int error_ = 0;  // errno of the first failed write
};
