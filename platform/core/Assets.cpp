/*
 * Finds assets by kind and name, loading from a file on first use and then sharing the cached
 * object. A kind maps to a folder, an extension and a loader; installers kept in a process-wide
 * map run on each new Assets. Load checks a name before it becomes part of a path, and reports its
 * own refusals as AssetError.
 */
#include "platform/core/Assets.h"

#include <filesystem>
#include <fstream>

#include "platform/base/AssetName.h"

namespace {
std::map<std::string, std::function<void(Assets&)>>& Installers() {
    // Built on the first call, so a static initialiser in another source file can register an
    // installer whatever the order.
    static std::map<std::string, std::function<void(Assets&)>> installers;
    return installers;
}
}  // namespace

void Assets::AddKindEverywhere(const std::string& id, std::function<void(Assets&)> installer) {
    // The same id replaces the earlier installer. Objects already constructed do not run the new
    // one.
    Installers()[id] = std::move(installer);
}

Assets::Assets(std::string root) : root_(std::move(root)) {
    for (auto& [id, install] : Installers()) install(*this);
}

bool Assets::IsValidName(const std::string& name) { return IsPlainAssetName(name); }

void Assets::CheckName(const std::string& what, const std::string& name) {
    if (!IsValidName(name))
        throw AssetError(what + " name '" + name +
                         "' is not a plain name (letters, digits, '_', '-' and inner '.' only)");
}

void Assets::RegisterKind(const std::string& kind, const std::string& folder, const std::string& extension,
                          Loader loader) {
    kinds_[kind] = Kind{folder, extension, std::move(loader)};
}

void Assets::Add(const std::string& kind, std::shared_ptr<Asset> asset) {
    cache_[kind][asset->name] = std::move(asset);
}

std::string Assets::PathFor(const std::string& kind, const std::string& name) const {
    auto it = kinds_.find(kind);
    if (it == kinds_.end()) return {};
    return root_ + "/" + it->second.folder + "/" + name + it->second.extension;
}

bool Assets::Exists(const std::string& kind, const std::string& name) const {
    if (!IsValidName(name)) return false;
    auto c = cache_.find(kind);
    if (c != cache_.end() && c->second.count(name)) return true;
    return std::filesystem::exists(PathFor(kind, name));
}

std::shared_ptr<Asset> Assets::Load(const std::string& kind, const std::string& name) {
    CheckName(kind, name);
    auto& bucket = cache_[kind];
    // Looked up before the kind, so an asset put in with Add needs neither a registered kind nor a
    // file.
    if (auto it = bucket.find(name); it != bucket.end()) return it->second;
    auto k = kinds_.find(kind);
    if (k == kinds_.end()) throw AssetError("unknown kind of asset '" + kind + "' for '" + name + "'");
    const std::string path = PathFor(kind, name);
    if (!std::filesystem::exists(path)) throw AssetError(kind + " '" + name + "': no file " + path);
    const std::string key = kind + "/" + name;
    // `loading_` holds the loads in progress, innermost last. If `a` loads `b` and `b` asks for
    // `a` of the same kind, neither is cached yet, so this test is what ends the recursion.
    for (const std::string& l : loading_)
        if (l == key) throw AssetError(kind + " '" + name + "' refers to itself through its own fields");
    loading_.push_back(key);
    std::shared_ptr<Asset> asset;
    try {
        asset = k->second.loader(*this, name, path);
    } catch (...) {
        // Without this a failed load would stay listed, and the next try would be reported as a
        // self-reference.
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    asset->name = name;
    // `bucket` is still valid after nested loads, since inserting into a std::map does not move
    // its elements.
    bucket[name] = asset;
    return asset;
}

std::string ReadTextFile(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(path + ": cannot be read");
    // Read in pieces up to the bound: a device or pipe has no size to ask for first.
    std::string text;
    char buf[1 << 16];
    // A short last read sets the failure state, so gcount is what keeps its bytes: 70000 bytes
    // arrive as 65536 and then 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes)
            throw AssetError(path + ": larger than " +
                             (maxBytes >= (1 << 20) ? std::to_string(maxBytes >> 20) + " MB"
                                                    : std::to_string(maxBytes) + " bytes") +
                             ", the most a file read here may hold");
    }
    if (in.bad()) throw AssetError(path + ": cannot be read");
    return text;
}
