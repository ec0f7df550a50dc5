#include <cstdio>

#include "app/Options.h"
#include "app/Run.h"
#include "platform/base/Log.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "basedefence: %s\n", logging::Cut(error).c_str());
        return 2;
    }
    if (options->version) {
        std::printf("basedefence %s\n", BD_VERSION);
        return 0;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    const int status = Run(*options);
    // Lines that came again and again were written once; their counts close the run.
    logging::WriteRepeats();
    return status;
}
