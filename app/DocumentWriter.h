#pragma once
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class KeyValueStore;

// Writes one document of a store on a thread of its own, so a frame does not wait for the disk.
// The store writes it as always, whole and renamed over the last (a crash leaves the one or the
// other); a newer text handed over replaces an older one whose write has not begun. Where there
// are no threads (the browser) each text is written at once.
class DocumentWriter {
public:
    DocumentWriter(KeyValueStore& store, std::string name) : store_(store), name_(std::move(name)) {}
    ~DocumentWriter();  // after the write under way and the one waiting
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // Hands `text` over to be written; `text` gets back a buffer to reuse.
    void Write(std::string& text);
    // Returns once everything handed over is written: the document may be read or removed.
    void Wait();
    // How the writes finished since the last call went: nothing when none finished, else the
    // last one's error (empty when it was written).
    std::optional<std::string> TakeOutcome();

private:
    void Run();

    KeyValueStore& store_;
    const std::string name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string waiting_;  // the next text to write
    bool hasWaiting_ = false;
    bool writing_ = false;
    bool stop_ = false;
    std::optional<std::string> outcome_;
    std::thread thread_;  // started with the first write
};
