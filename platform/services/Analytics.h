#pragma once
#include <memory>
#include <string>

// The publisher's analytics: a game-start and a game-end report.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void GameStarted() = 0;
    virtual void GameEnded(int score) = 0;
};

class NullAnalytics final : public Analytics {
public:
    void GameStarted() override {}
    void GameEnded(int) override {}
};

// Appends one JSON line per report to a local file (no network).
std::unique_ptr<Analytics> OpenAnalyticsLog(const std::string& path);
