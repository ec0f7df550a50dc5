/*
 * Turns JSON text into a document through the library's event parser and reports its faults as
 * AssetError with the source's name. Parse, ParseStreaming and ParseFile end in Run, which lets a
 * Builder receive the events; a callback that returns false ends the parsing, and the Builder's
 * flags then tell Run which message to make. When streaming, the finished elements of one array go
 * to the caller instead of gathering in the document. ReadWhole and ReadReal come after parsing
 * and check single values against a range.
 */
#include "platform/core/JsonText.h"

#include <optional>
#include <vector>

#include "platform/base/Numbers.h"
#include "platform/core/Assets.h"

using nlohmann::json;

namespace jsontext {
namespace {

// Builds the document like the library's own parser does, but stops at kMaxDepth (a deeper
// document would later overflow the stack of anything that walks it) and keeps the fault. With a
// streamed array, each of its elements goes to `each` once read and is dropped from the document.
class Builder final : public json::json_sax_t {
public:
    explicit Builder(json& root, const char* streamKey = nullptr, const Each* each = nullptr)
        : root_(root), streamKey_(streamKey), each_(each) {}

    // A scalar is finished as soon as Put has stored it, a container only in Close; both ways meet
    // in Done.
    bool null() override { return Done(Put(nullptr)); }
    bool boolean(bool v) override { return Done(Put(v)); }
    bool number_integer(number_integer_t v) override { return Done(Put(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Done(Put(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Done(Put(v)); }
    bool string(string_t& v) override { return Done(Put(std::move(v))); }
    bool binary(binary_t& v) override { return Done(Put(json::binary(std::move(v)))); }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    // The open object holds only the keys before this one, so in {"a":1,"a":2} the second "a" is
    // found and stops the parsing.
    bool key(string_t& k) override {
        // Which of two values a reader would take is anyone's guess: neither is.
        if (stack_.back()->contains(k)) {
            twice_ = std::move(k);
            return false;
        }
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& e) override {
        failed_ = true;
        position_ = position;
        // 406 is the library's id for a number too large to represent, such as 1e999.
        if (e.id == 406)
            reason_ = "number out of range: " + numbers::Shorten(token);
        else
            reason_ = Reason(e.what());
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    const std::optional<std::string>& twice() const { return twice_; }
    bool failed() const { return failed_; }
    size_t position() const { return position_; }
    const std::string& reason() const { return reason_; }

private:
    // The returned pointer may go on the stack. It stays good because an array grows only while it
    // is the top of the stack, when none of its own elements is open.
    json* Put(json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool Open(json container) {
        // The size counts the containers already open: with 64 open the next one is refused, so
        // exactly 64 levels pass.
        if (static_cast<int>(stack_.size()) >= kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        // Decided before Put, while the stack still shows where the container goes. With the key
        // "items", the array in {"items":[]} is streamed, but the one in {"a":{"items":[]}} is
        // not, since two objects are open there.
        const bool streamed = each_ && container.is_array() && streamed_ < 0 &&
                              (streamKey_ ? stack_.size() == 1 && stack_[0]->is_object() && key_ == streamKey_
                                          : stack_.empty());
        stack_.push_back(Put(std::move(container)));
        if (streamed) streamed_ = static_cast<int>(stack_.size()) - 1;
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return Done(nullptr);
    }
    // A value just finished: when it is an element of the streamed array, hand it over.
    bool Done(const json*) {
        // In {"items":[1,[2]]} streamed_ is 1 and the stack holds 2 while the array is open. The 1
        // finishes at size 2 and is handed over; the 2 finishes at size 3 and is passed by;
        // closing [2] returns to size 2 and hands that over; closing the array leaves size 1 and
        // sets -2.
        if (streamed_ < 0 || static_cast<int>(stack_.size()) != streamed_ + 1) {
            if (streamed_ >= 0 && static_cast<int>(stack_.size()) <= streamed_) streamed_ = -2;  // closed
            return true;
        }
        json& array = *stack_.back();
        (*each_)(array.back());
        // The callback got a reference into this array, so it must copy or move out what it wants
        // to keep.
        array.clear();
        return true;
    }
    // The library's message without its prefix and without the echo of what it last read.
    static std::string Reason(const std::string& what) {
        std::string r = what;
        if (auto col = r.find("column "); col != std::string::npos)
            if (auto colon = r.find(": ", col); colon != std::string::npos) r = r.substr(colon + 2);
        if (auto echo = r.find("; last read: '"); echo != std::string::npos) {
            // 14 is the length of the searched text, so the search starts behind the opening
            // quote. The echo can hold quotes itself; one counts as closing only before a ';' or
            // at the end of the message.
            auto end = r.find("'", echo + 14);
            while (end != std::string::npos && end + 1 < r.size() && r[end + 1] != ';') end = r.find("'", end + 1);
            r.erase(echo, end == std::string::npos ? std::string::npos : end + 1 - echo);
        }
        return r.size() > 160 ? r.substr(0, 160) + "..." : r;
    }

    json& root_;
    // The open containers, outermost first, as pointers into root_.
    std::vector<json*> stack_;
    // The last key read. A nested object overwrites it, which does no harm: the container was put
    // under its key before its own keys arrive.
    std::string key_;
    const char* streamKey_;
    const Each* each_;
    int streamed_ = -1;  // the stack depth of the streamed array while it is open; -2 once closed
    std::optional<std::string> twice_;  // a key given twice in one object
    bool tooDeep_ = false;
    bool failed_ = false;
    size_t position_ = 0;
    std::string reason_;
};

// Where the first bracket past kMaxDepth opens; brackets inside strings do not count.
size_t DeepOffset(std::string_view text) {
    // Needs no syntax checks, as it runs only after the Builder stopped for depth, so the text up
    // to that bracket has parsed.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// Lines and columns start at 1 and columns count bytes: in "{\n  x" the x at offset 4 is reported
// as 2:3.
[[noreturn]] void Fail(std::string_view text, const std::string& source, size_t offset, const std::string& what) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    throw AssetError(source + ":" + std::to_string(line) + ":" + std::to_string(col) + ": not valid JSON: " + what);
}

json Run(std::string_view text, const std::string& source, const char* key, const Each* each) {
    json root;
    Builder builder(root, key, each);
    if (json::sax_parse(text, &builder)) return root;
    // Depth and repeated keys end the parsing from within the Builder, without a parse_error call,
    // so they are asked about before the library's own faults.
    if (builder.tooDeep())
        Fail(text, source, DeepOffset(text), "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (builder.twice())
        throw AssetError(source + ": not valid JSON: the key '" + numbers::Shorten(*builder.twice()) +
                         "' is given twice in one object");
    // The library reports the byte just after the fault.
    const size_t at = builder.position() > 0 ? builder.position() - 1 : 0;
    Fail(text, source, at, builder.failed() ? builder.reason() : "cannot be read");
}

}  // namespace

json Parse(std::string_view text, const std::string& source) { return Run(text, source, nullptr, nullptr); }

json ParseStreaming(std::string_view text, const std::string& source, const char* key, const Each& each) {
    return Run(text, source, key, &each);
}

// Unsigned is tested first because is_number_integer() is true for it as well; read as signed, a
// value above the long long range would wrap before the check.
std::string ReadWhole(const json& v, long long lo, long long hi, long long& out) {
    std::string wrong;
    if (v.is_number_unsigned())
        wrong = numbers::CheckWhole(v.get<unsigned long long>(), lo, hi);
    else if (v.is_number_integer())
        wrong = numbers::CheckWhole(v.get<long long>(), lo, hi);
    else if (v.is_number_float())
        wrong = numbers::CheckWhole(v.get<double>(), lo, hi);
    else
        return "expected an integer";
    // Converted only once the check has passed: 3.0 in [0, 10] gives 3. On a fault out keeps its
    // old value.
    if (wrong.empty()) out = v.is_number_float() ? static_cast<long long>(v.get<double>()) : v.get<long long>();
    return wrong;
}

// Integers pass too and are read as doubles, so 2 gives 2.0.
std::string ReadReal(const json& v, double lo, double hi, double& out) {
    if (!v.is_number()) return "expected a number";
    std::string wrong = numbers::CheckReal(v.get<double>(), lo, hi);
    if (wrong.empty()) out = v.get<double>();
    return wrong;
}

json ParseFile(const std::string& path, size_t maxBytes) { return Parse(ReadTextFile(path, maxBytes), path); }

}  // namespace jsontext
