#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/DocumentWriter.h"
#include "app/RunKeeper.h"
#include "game/GameRegistration.h"
#include "kit/KitRegistration.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/KeyValueStore.h"

namespace {

// A store whose document writes can be held at a gate and made to fail, as a slow or full
// disk does; it notes every text it was given.
class SlowStore final : public KeyValueStore {
public:
    int Get(const std::string& key) override { return values_.count(key) ? values_[key] : 0; }
    void Set(const std::string& key, int value) override { values_[key] = value; }
    void Delete(const std::string& key) override { values_.erase(key); }
    bool Has(const std::string& key) override { return values_.count(key) != 0; }

    bool WriteDocument(const std::string& name, const std::string& text, std::string& error) override {
        std::unique_lock lock(mutex_);
        given_.push_back(text);
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        if (full_) {
            error = "no space left on device";
            return false;
        }
        lock.unlock();
        return KeyValueStore::WriteDocument(name, text, error);
    }

    void Hold() { Gate(false); }
    void Release() { Gate(true); }
    void Fill(bool full) {
        std::lock_guard lock(mutex_);
        full_ = full;
    }
    // Waits until `n` writes have begun.
    void AwaitWrites(size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return given_.size() >= n; });
    }
    std::vector<std::string> given() {
        std::lock_guard lock(mutex_);
        return given_;
    }
    std::string Read() {
        std::string text, error;
        return ReadDocument("run.json", text, error) ? text : "(none)";
    }

private:
    void Gate(bool open) {
        {
            std::lock_guard lock(mutex_);
            open_ = open;
        }
        changed_.notify_all();
    }
    std::map<std::string, int> values_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> given_;
    bool open_ = true;
    bool full_ = false;
};

// Texts handed over while a write is under way wait for it, the newest replacing the older;
// Wait returns once the newest is on the disk, and each outcome is told once.
TEST(DocumentWriter, TheNewestTextHandedOverIsTheOneThatStays) {
    SlowStore store;
    DocumentWriter writer(store, "run.json");
    std::string text = "first";
    store.Hold();
    writer.Write(text);
    store.AwaitWrites(1);
    for (const char* t : {"second", "third"}) {
        text = t;
        writer.Write(text);
    }
    EXPECT_FALSE(writer.TakeOutcome().has_value()) << "told before a write finished";
    store.Release();
    writer.Wait();
    EXPECT_EQ(store.Read(), "third");
    EXPECT_EQ(store.given(), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(writer.TakeOutcome(), std::string());
    EXPECT_FALSE(writer.TakeOutcome().has_value());

    store.Fill(true);
    text = "fourth";
    writer.Write(text);
    writer.Wait();
    EXPECT_EQ(writer.TakeOutcome(), std::string("no space left on device"));
    EXPECT_EQ(store.Read(), "third");
}

// Going away, the writer first writes what it was handed.
TEST(DocumentWriter, WhatWasHandedOverIsWrittenBeforeItGoes) {
    SlowStore store;
    {
        DocumentWriter writer(store, "run.json");
        std::string text = "first";
        store.Hold();
        writer.Write(text);
        store.AwaitWrites(1);
        text = "last";
        writer.Write(text);
        store.Release();
    }
    EXPECT_EQ(store.Read(), "last");
}

// The keeper's keeps every few seconds are written while play goes on: a failed one is told in
// one warning at the next keep, and its return to work in one more line; a keep made now is on
// the disk when it returns.
TEST(DocumentWriter, AKeeperTellsAFailedKeepOnceAndItsReturnOnce) {
    RegisterPlatformComponents();
    RegisterGameComponents();
    RegisterKitComponents();
    Services services;
    auto owned = std::make_unique<SlowStore>();
    SlowStore& store = *owned;
    services.store = std::move(owned);
    Engine engine(BD_ASSET_DIR, std::move(services));
    engine.LoadScene("Level1");
    RunKeeper keeper(engine);
    const auto play = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
            engine.Frame(1.0f / 60);
            keeper.KeepEvery(3);
        }
    };
    logging::Capture log;
    store.Fill(true);
    play(10);  // three keeps, all refused
    keeper.Keep();
    EXPECT_EQ(store.Read(), "(none)");
    int warnings = 0;
    for (const logging::Line& l : log.lines())
        warnings += l.text.find("cannot keep the run in progress") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.Contains("no space left on device"));

    store.Fill(false);
    play(3.1);
    keeper.Keep();
    EXPECT_TRUE(log.Contains("the run in progress is kept again"));
    EXPECT_NE(store.Read(), "(none)");
    EXPECT_TRUE(keeper.HasKept());
}

}  // namespace
