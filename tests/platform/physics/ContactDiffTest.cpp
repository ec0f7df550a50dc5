#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/physics/internal/ContactDiff.h"

namespace {

// "1-2t 3-4s": pairs of keys, trigger (t) or solid (s), written in any order; sorted here as
// the physics step sorts them.
std::vector<ContactPair> Pairs(const std::string& text) {
    std::vector<ContactPair> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        ContactPair p;
        const size_t dash = word.find('-');
        p.keyA = std::stoull(word.substr(0, dash));
        p.keyB = std::stoull(word.substr(dash + 1, word.size() - dash - 2));
        p.trigger = word.back() == 't';
        out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Events(const std::string& before, const std::string& now) {
    static const char* kNames[] = {"enter", "stay", "exit", "collide"};
    std::string out;
    DiffContacts(Pairs(before), Pairs(now), [&](ContactEvent kind, const ContactPair& p) {
        if (!out.empty()) out += ' ';
        out += std::string(kNames[static_cast<int>(kind)]) + ' ' + std::to_string(p.keyA) + '-' + std::to_string(p.keyB) +
               (p.trigger ? 't' : 's');
    });
    return out;
}

TEST(ContactDiff, TriggerPairsEnterStayAndExitSolidPairsCollideOnce) {
    struct Case {
        const char* before;
        const char* now;
        const char* events;
    };
    const Case cases[] = {
        {"", "", ""},
        {"", "1-2t", "enter 1-2t"},
        {"1-2t", "1-2t", "stay 1-2t"},
        {"1-2t", "", "exit 1-2t"},
        {"", "1-2s", "collide 1-2s"},
        {"1-2s", "1-2s", ""},
        {"1-2s", "", ""},
        // A collider that stops or starts being a trigger while touching.
        {"1-2t", "1-2s", "exit 1-2t collide 1-2s"},
        {"1-2s", "1-2t", "enter 1-2t"},
        // One collider's pairs apart: the same key on the other side is another pair.
        {"1-2t 1-3t", "1-3t 2-3t", "exit 1-2t stay 1-3t enter 2-3t"},
        // Events come in pair order, whichever list the pair is in.
        {"5-9t 2-7s 1-8t", "3-4t 1-8t 2-6s", "stay 1-8t collide 2-6s enter 3-4t exit 5-9t"},
        // Keys large enough to hold a handle's index and generation.
        {"4294967297-8589934593t", "4294967297-8589934594t", "exit 4294967297-8589934593t enter 4294967297-8589934594t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.now);
        EXPECT_EQ(Events(c.before, c.now), c.events);
    }
}

TEST(ContactDiff, AnExitCarriesTheContactOfTheStepBeforeAndTheRestThoseOfThisStep) {
    // The payload of a contact (which colliders, which bodies) may differ between steps; each
    // event must carry the one it is about.
    struct Tagged : ContactPair {
        int step = 0;
    };
    auto tagged = [](uint64_t a, uint64_t b, bool trigger, int step) {
        Tagged t;
        t.keyA = a;
        t.keyB = b;
        t.trigger = trigger;
        t.step = step;
        return t;
    };
    const std::vector<Tagged> before = {tagged(1, 2, true, 1), tagged(1, 3, true, 1), tagged(1, 4, true, 1)};
    const std::vector<Tagged> now = {tagged(1, 3, true, 2), tagged(1, 4, false, 2), tagged(1, 5, true, 2)};
    std::vector<std::pair<ContactEvent, int>> seen;
    DiffContacts(before, now, [&](ContactEvent kind, const Tagged& t) { seen.emplace_back(kind, t.step); });
    const std::vector<std::pair<ContactEvent, int>> expected = {
        {ContactEvent::Exit, 1},       // 1-2 ended
        {ContactEvent::Stay, 2},       // 1-3 kept
        {ContactEvent::Exit, 1},       // 1-4 stopped being a trigger contact...
        {ContactEvent::Collision, 2},  // ...and became a solid one
        {ContactEvent::Enter, 2},      // 1-5 began
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
