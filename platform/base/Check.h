#pragma once
#include <string_view>

// Misuse of the platform (a parenting cycle, a layer out of range): BD_CHECK(cond, message)
// logs the message as an error in every build and is false, so the caller can refuse the
// request; a debug build (NDEBUG not defined) stops at once, where the fault is.
//
//     if (!BD_CHECK(layer >= 0 && layer <= 31, "layer out of range")) return;
#define BD_CHECK(cond, message) \
    (static_cast<bool>(cond) ? true : (::check::Failed(#cond, (message), __FILE__, __LINE__), false))

namespace check {

// Logs the failed check; returns only in a release build.
void Report(const char* condition, std::string_view message, const char* file, int line);
[[noreturn]] void Stop();

inline void Failed(const char* condition, std::string_view message, const char* file, int line) {
    Report(condition, message, file, line);
#ifndef NDEBUG
    Stop();
#endif
}

}  // namespace check
