#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Fields.h"

// A failure to find, read or understand an asset or scene file. The message names the file
// and, where it can, the object path and the field.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Blueprint;
class Engine;

// A stored scene object hierarchy, loaded by name and copied into a scene on demand.
class Template final : public Asset {
public:
    static constexpr const char* kAssetKind = "template";
    std::string file;
    nlohmann::json document;  // {"objects": [...]}, validated when loaded

    // What a copy replays: read from the document when the asset loads, or at the first copy of
    // a template made in code (set its document before that). Throws AssetError on a bad document.
    const Blueprint& blueprint(Engine& engine) const;
    void SetBlueprint(std::shared_ptr<const Blueprint> b) { blueprint_ = std::move(b); }

private:
    mutable std::shared_ptr<const Blueprint> blueprint_;
};

// The asset folders. Names from outside are plain identifiers (letters, digits, '_', '-',
// '.' not first); anything else is refused before any file is touched.
class Assets {
public:
    explicit Assets(std::string root);

    // Adds a kind of asset to every asset library made from now on (a subsystem calls it
    // once, next to its component registration).
    static void AddKindEverywhere(const std::string& id, std::function<void(Assets&)> installer);

    using Loader = std::function<std::shared_ptr<Asset>(Assets&, const std::string& name, const std::string& path)>;
    // A kind of asset: files `root/folder/NAME.extension`, read by `loader`.
    void RegisterKind(const std::string& kind, const std::string& folder, const std::string& extension, Loader loader);
    // Adds an asset made in code (a generated texture, a built-in mesh).
    void Add(const std::string& kind, std::shared_ptr<Asset> asset);

    // Cached; throws AssetError for a bad name, a missing file or a bad file.
    std::shared_ptr<Asset> Load(const std::string& kind, const std::string& name);
    template <class T>
    std::shared_ptr<T> Get(const std::string& name) {
        return std::static_pointer_cast<T>(Load(T::kAssetKind, name));
    }
    bool Exists(const std::string& kind, const std::string& name) const;
    std::string PathFor(const std::string& kind, const std::string& name) const;
    const std::string& root() const { return root_; }

    static bool IsValidName(const std::string& name);
    static void CheckName(const std::string& what, const std::string& name);

private:
    struct Kind {
        std::string folder, extension;
        Loader loader;
    };
    std::string root_;
    std::map<std::string, Kind> kinds_;
    std::map<std::string, std::map<std::string, std::shared_ptr<Asset>>> cache_;
    std::vector<std::string> loading_;  // kind/name pairs being loaded: a cycle is an error
};

// The whole file, refused (AssetError) past `maxBytes`, so a device or a runaway file cannot
// fill the memory.
inline constexpr size_t kMaxTextFileBytes = size_t{64} << 20;
std::string ReadTextFile(const std::string& path, size_t maxBytes = kMaxTextFileBytes);
