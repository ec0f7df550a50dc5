/*
 * Reads a shader description from JSON, along with the source files it names, and joins those
 * sources for compiling. LoadShaderFile() checks the document key by key and hands the two source
 * lists to ReadParts(), which loads them in order. Join() and Legend() number the parts alike, so
 * a source number in a compile message can be traced to its file. Bad input ends in an AssetError
 * that says where it was found.
 */
#include "platform/render/internal/Shader.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

std::string Shader::Join(const std::vector<Part>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += "\n#line 1 " + std::to_string(i) + "\n";
        out += parts[i].text;
    }
    return out;
}

std::string Shader::Legend(const std::vector<Part>& parts) {
    // A lone part needs no number; two give "0: a.vert, 1: b.vert", with their full paths.
    if (parts.size() == 1) return parts[0].file;
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? ", " : "") + std::to_string(i) + ": " + parts[i].file;
    return out;
}

namespace {

std::vector<Shader::Part> ReadParts(const nlohmann::json& value, const std::filesystem::path& folder,
                                    const std::string& where) {
    if (!value.is_array() || value.empty())
        throw AssetError(where + ": expected a list of source files, got " + value.dump());
    std::vector<Shader::Part> parts;
    for (const auto& f : value) {
        if (!f.is_string()) throw AssetError(where + ": expected file names, got " + f.dump());
        const std::string name = f.get<std::string>();
        // Plain names only: sources sit beside the description.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name.front() == '.')
            throw AssetError(where + ": \"" + name + "\" is not a plain file name");
        const std::string path = (folder / name).string();
        try {
            parts.push_back({path, ReadTextFile(path)});
        } catch (const AssetError& e) {
            // Thrown again with the description file and key in front, so the message shows which
            // list named the source.
            throw AssetError(where + ": " + e.what());
        }
    }
    return parts;
}

}  // namespace

std::shared_ptr<Shader> LoadShaderFile(const std::string& path) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ReadTextFile(path));
    } catch (const nlohmann::json::exception& e) {
        // Only JSON errors are reworded here; an AssetError from reading the file passes through
        // as it is.
        throw AssetError(path + ": " + e.what());
    }
    if (!doc.is_object()) throw AssetError(path + ": a shader file is a JSON object");
    auto s = std::make_shared<Shader>();
    s->file = path;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& [key, value] : doc.items()) {
        const std::string where = path + ": " + key;
        if (key == "vertex") {
            s->vertex = ReadParts(value, folder, where);
        } else if (key == "fragment") {
            s->fragment = ReadParts(value, folder, where);
        } else if (key == "properties") {
            if (!value.is_object()) throw AssetError(where + ": expected {\"name\": number, ...}");
            for (const auto& [name, v] : value.items()) {
                if (!v.is_number()) throw AssetError(where + "." + name + ": expected a number");
                // Whole numbers are accepted too and stored as floats.
                s->properties[name] = v.get<float>();
            }
        } else if (key == "castsShadows") {
            if (!value.is_boolean()) throw AssetError(where + ": expected true or false");
            s->castsShadows = value.get<bool>();
        } else {
            // Refusing unknown keys makes a misspelt one fail at load instead of being ignored.
            throw AssetError(where + ": unknown key (vertex, fragment, properties, castsShadows)");
        }
    }
    // ReadParts() has already refused empty lists, so this catches a key that was left out.
    if (s->vertex.empty() || s->fragment.empty()) throw AssetError(path + ": needs \"vertex\" and \"fragment\" sources");
    return s;
}
