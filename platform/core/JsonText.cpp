/*
 * Turns JSON text into a document through an event-driven builder that enforces the depth limit
 * while parsing, and reads range-checked numbers out of values. Parse feeds the text to Builder; a
 * handler that returns false stops the parse, and Parse then picks the offset of the fault, which
 * Fail turns into a line and column and throws. ReadWhole and ReadReal return a fault as text
 * instead, and write their result only on success.
 */
#include "platform/core/JsonText.h"

#include <vector>

#include "platform/base/Numbers.h"
#include "platform/core/Assets.h"

using nlohmann::json;

namespace jsontext {
namespace {

// Builds the document like the library's own parser does, but stops at kMaxDepth (a deeper
// document would later overflow the stack of anything that walks it) and keeps the fault.
class Builder final : public json::json_sax_t {
public:
    explicit Builder(json& root) : root_(root) {}

    bool null() override { return Put(nullptr) != nullptr; }
    bool boolean(bool v) override { return Put(v) != nullptr; }
    bool number_integer(number_integer_t v) override { return Put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) override { return Put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) override { return Put(v) != nullptr; }
    bool string(string_t& v) override { return Put(std::move(v)) != nullptr; }
    bool binary(binary_t& v) override { return Put(json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& e) override {
        failed_ = true;
        position_ = position;
        // The library's 406 is a number too large to hold, such as 1e999. Its token can be as long
        // as the input makes it, hence the shortening.
        if (e.id == 406)
            reason_ = "number out of range: " + numbers::Shorten(token);
        else
            reason_ = Reason(e.what());
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    bool failed() const { return failed_; }
    size_t position() const { return position_; }
    const std::string& reason() const { return reason_; }

private:
    // Stores a value where the parser stands: as the root, at the end of the innermost open array,
    // or under the last key read. A key repeated in one object overwrites the earlier value.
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
        // The stack holds the containers already open, so with 64 open the 65th is refused before
        // it is stored.
        if (static_cast<int>(stack_.size()) >= kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        stack_.push_back(Put(std::move(container)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }
    // The library's message without its prefix and without the echo of what it last read.
    static std::string Reason(const std::string& what) {
        std::string r = what;
        if (auto col = r.find("column "); col != std::string::npos)
            if (auto colon = r.find(": ", col); colon != std::string::npos) r = r.substr(colon + 2);
        if (auto echo = r.find("; last read: '"); echo != std::string::npos) {
            // 14 is the length of the searched text, so the search starts inside the echo. The
            // echo may contain quotes itself; the closing one is followed by a semicolon or ends
            // the message.
            auto end = r.find("'", echo + 14);
            while (end != std::string::npos && end + 1 < r.size() && r[end + 1] != ';') end = r.find("'", end + 1);
            r.erase(echo, end == std::string::npos ? std::string::npos : end + 1 - echo);
        }
        return r.size() > 160 ? r.substr(0, 160) + "..." : r;
    }

    json& root_;
    // Open containers, outermost first. The pointers stay valid because only the innermost
    // container grows, and its earlier children are closed by then.
    std::vector<json*> stack_;
    std::string key_;
    bool tooDeep_ = false;
    bool failed_ = false;
    size_t position_ = 0;
    std::string reason_;
};

// Where the first bracket past kMaxDepth opens; brackets inside strings do not count.
size_t DeepOffset(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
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

}  // namespace

json Parse(std::string_view text, const std::string& source) {
    json root;
    Builder builder(root);
    if (json::sax_parse(text, &builder)) return root;
    if (builder.tooDeep())
        Fail(text, source, DeepOffset(text), "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // The library reports the byte just after the fault.
    const size_t at = builder.position() > 0 ? builder.position() - 1 : 0;
    Fail(text, source, at, builder.failed() ? builder.reason() : "cannot be read");
}

// Unsigned is asked first because the library counts unsigned values as integers too, and one
// above the signed range would be misread as long long.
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
    // The conversion waits for the check, since casting a double outside the range of long long is
    // undefined.
    if (wrong.empty()) out = v.is_number_float() ? static_cast<long long>(v.get<double>()) : v.get<long long>();
    return wrong;
}

std::string ReadReal(const json& v, double lo, double hi, double& out) {
    if (!v.is_number()) return "expected a number";
    std::string wrong = numbers::CheckReal(v.get<double>(), lo, hi);
    if (wrong.empty()) out = v.get<double>();
    return wrong;
}

// The path doubles as the source name, so a syntax fault names the file.
json ParseFile(const std::string& path, size_t maxBytes) { return Parse(ReadTextFile(path, maxBytes), path); }

}  // namespace jsontext
