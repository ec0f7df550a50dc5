/*
 * Writes game reports as lines of JSON at the end of a local file. The constructor opens the file,
 * each report passes through Append, and a null file pointer is the shared sign that logging has
 * stopped. Failures become one warning and never reach the caller.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/services/Analytics.h"
#include "platform/storage/DataFolder.h"

namespace {

// "2026-12-23T11:42:39.123Z"
std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // Keeps the part below a second: 1234567 ms leaves 567.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char text[40];
    // The returned length leaves out the terminator, so the milliseconds overwrite it and continue
    // the same string.
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
    return text;
}

class AnalyticsLog final : public Analytics {
public:
    explicit AnalyticsLog(std::string path) : path_(std::move(path)) {
        std::string error;
        if (!MakeParentFolder(path_, error)) {
            Drop(error);
            return;
        }
        // Append mode keeps the reports of earlier runs.
        file_ = std::fopen(path_.c_str(), "a");
        if (!file_) Drop(path_ + ": cannot open: " + std::strerror(errno));
    }
    ~AnalyticsLog() override {
        if (file_) std::fclose(file_);
    }

    void GameStarted() override { Append({{"event", "game_start"}, {"time", UtcNow()}}); }
    void GameEnded(int score) override { Append({{"event", "game_end"}, {"score", score}, {"time", UtcNow()}}); }

private:
    // Flushed per line, so a crash keeps every report made before it.
    void Append(const nlohmann::ordered_json& report) {
        if (!file_) return;
        const std::string line = report.dump() + "\n";
        if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
            // Saved first, because fclose may change errno.
            const int err = errno;
            std::fclose(file_);
            // Makes later reports return early and keeps the destructor from closing the file
            // twice.
            file_ = nullptr;
            Drop(path_ + ": cannot write: " + std::strerror(err));
        }
    }
    void Drop(const std::string& why) {
        logging::Warning("analytics log " + why + "; reports are dropped from now on");
    }

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace

std::unique_ptr<Analytics> OpenAnalyticsLog(const std::string& path) {
    return std::make_unique<AnalyticsLog>(path);
}
