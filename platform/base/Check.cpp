#include "platform/base/Check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Log.h"

namespace check {

void Report(const char* condition, std::string_view message, const char* file, int line) {
    std::string text = "platform misuse: ";
    text += message;
    text += " (";
    text += condition;
    text += " failed at ";
    // The path from the source tree's top, not the build machine's.
    const std::string_view path(file);
    const size_t top = path.rfind("/platform/");
    text += top == std::string_view::npos ? path : path.substr(top + 1);
    text += ":" + std::to_string(line) + ")";
    logging::Error(text);
#ifndef NDEBUG
    // A capture may be swallowing the log: say it where a person sees it before stopping.
    std::fprintf(stderr, "%s\n", text.c_str());
#endif
}

void Stop() { std::abort(); }

}  // namespace check
