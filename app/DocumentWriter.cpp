/*
 * Hands texts from the calling thread to one worker through a single slot guarded by mutex_. Write
 * fills the slot and starts the worker on first use; Run empties it, writes with the lock released
 * and leaves the result for TakeOutcome. One condition variable serves both directions: it wakes
 * the worker for a text or a stop, and Wait when a write is done.
 */
#include "app/DocumentWriter.h"

#include "platform/storage/KeyValueStore.h"

DocumentWriter::~DocumentWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DocumentWriter::Write(std::string& text) {
#ifdef __EMSCRIPTEN__
    std::string error;
    outcome_ = store_.WriteDocument(name_, text, error) ? std::string() : error;
#else
    {
        std::lock_guard lock(mutex_);
        waiting_.swap(text);
        hasWaiting_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
#endif
}

void DocumentWriter::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasWaiting_ && !writing_; });
}

std::optional<std::string> DocumentWriter::TakeOutcome() {
    std::lock_guard lock(mutex_);
    std::optional<std::string> out;
    out.swap(outcome_);
    return out;
}

void DocumentWriter::Run() {
    std::string text, error;
    std::unique_lock lock(mutex_);
    for (;;) {
        // The text waiting is written before a stop: the last keep reaches the disk.
        changed_.wait(lock, [this] { return hasWaiting_ || stop_; });
        if (!hasWaiting_) return;
        text.swap(waiting_);
        hasWaiting_ = false;
        // Set under the same lock that clears hasWaiting_, so Wait cannot find both false while
        // this write is still to come.
        writing_ = true;
        lock.unlock();
        error.clear();
        const bool ok = store_.WriteDocument(name_, text, error);
        lock.lock();
        writing_ = false;
        outcome_ = ok ? std::string() : error;
        changed_.notify_all();
    }
}
