/*
 * Wraps a C file handle and remembers its first error: after a failure Write does nothing more,
 * and Close reports that error with the path.
 */
#include "app/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
}

OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);
}

void OutputFile::Write(std::string_view text) {
    if (!file_ || error_ != 0 || text.empty()) return;
    // EIO steps in when errno is 0, because an error_ of 0 means that nothing has failed.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) error_ = errno ? errno : EIO;
}

std::string OutputFile::Close() {
    if (!file_) return {};
    errno = 0;
    if (std::fflush(file_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    // Closed even after a failed flush, so the handle is not leaked; file_ is then cleared to keep
    // the destructor from closing it again.
    if (std::fclose(file_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    file_ = nullptr;
    return error_ == 0 ? std::string() : "cannot write " + path_ + ": " + std::strerror(error_);
}

std::string OutputFile::WriteWhole(const std::string& path, std::string_view text) {
    try {
        OutputFile out(path);
        out.Write(text);
        return out.Close();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}
