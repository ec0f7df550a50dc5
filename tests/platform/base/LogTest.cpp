#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Log.h"

namespace {

// What the log writes, read back from a memory stream.
class LogOutput : public ::testing::Test {
protected:
    void SetUp() override {
        logging::WriteRepeats();  // counts from earlier tests start afresh
        stream_ = open_memstream(&buffer_, &size_);
        logging::SetOutput(stream_);
    }
    void TearDown() override {
        logging::SetOutput(nullptr);
        std::fclose(stream_);
        std::free(buffer_);
    }
    std::string Written() {
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    std::FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

// A line that keeps coming is written once as it is, and once more with its count when the run
// ends; lines that came once are not repeated, and levels are told apart.
TEST_F(LogOutput, ARepeatedLineIsWrittenOnceAndCountedAtTheEnd) {
    for (int i = 0; i < 285; ++i) logging::Info("Trigger exit not implemented: CollectArea");
    logging::Warning("navigation: scene X has no navigation mesh; its agents stay put");
    logging::Info("Trigger exit not implemented: Block");
    logging::Info("Trigger exit not implemented: Block");
    logging::Error("Trigger exit not implemented: Block");
    EXPECT_EQ(Written(),
              "Trigger exit not implemented: CollectArea\n"
              "warning: navigation: scene X has no navigation mesh; its agents stay put\n"
              "Trigger exit not implemented: Block\n"
              "error: Trigger exit not implemented: Block\n");
    logging::WriteRepeats();
    EXPECT_EQ(Written().substr(Written().find("error: Trigger exit not implemented: Block\n") + 43),
              "Trigger exit not implemented: CollectArea (\xC3\x97" "285)\n"
              "Trigger exit not implemented: Block (\xC3\x97" "2)\n");
    // Counting starts afresh: the next run of lines is written again.
    logging::Info("Trigger exit not implemented: Block");
    logging::WriteRepeats();
    const std::string all = Written();
    EXPECT_EQ(all.substr(all.size() - 36), "Trigger exit not implemented: Block\n");
}

// Plain lines of a quiet run are dropped, so they are not counted either; a capture (tests)
// still sees every line.
TEST_F(LogOutput, DroppedAndCapturedLinesAreNotCounted) {
    logging::SetVerbose(false);
    logging::Info("a plain line");
    logging::Info("a plain line");
    logging::SetVerbose(true);
    {
        logging::Capture capture;
        logging::Warning("caught");
        logging::Warning("caught");
        EXPECT_EQ(capture.lines().size(), 2u);
    }
    logging::WriteRepeats();
    EXPECT_EQ(Written(), "");
}

}  // namespace
