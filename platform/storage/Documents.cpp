// The documents of a store that keeps them in memory (tests, and a store that could not open
// its file).
#include <string>

#include "platform/storage/KeyValueStore.h"

bool KeyValueStore::IsDocumentName(const std::string& name) {
    // With slashes refused below, barring a leading dot also rules out "..", so a name joined to a
    // folder stays in it: "run_1.txt" passes, "Run.txt" and "a/b" fail.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.')) return false;
    return true;
}

bool KeyValueStore::ReadDocument(const std::string& name, std::string& text, std::string& error) {
    auto it = documents_.find(name);
    if (it == documents_.end()) {
        // A false return with an empty error means there is no such document, not a failed read;
        // text keeps what it held.
        error.clear();
        return false;
    }
    text = it->second;
    return true;
}

bool KeyValueStore::WriteDocument(const std::string& name, const std::string& text, std::string& error) {
    if (!IsDocumentName(name)) {
        error = "'" + name + "' is not a document name";
        return false;
    }
    documents_[name] = text;
    return true;
}

void KeyValueStore::RemoveDocument(const std::string& name) { documents_.erase(name); }

std::string KeyValueStore::SetDocumentAside(const std::string& name) {
    // Nothing is kept in memory, so the text is lost and the empty result names no copy.
    documents_.erase(name);
    return {};
}
