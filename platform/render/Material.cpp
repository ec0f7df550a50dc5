/*
 * Turns a material's JSON file into a Material and provides its by-name texture access and
 * cloning. LoadMaterialFile walks the keys present, so an absent one keeps the default from the
 * class, and it checks each value's type before storing it. The first problem throws an AssetError
 * and the partly filled material is dropped. Shaders and textures are fetched through Assets
 * during loading, so a bad reference surfaces here rather than at the first draw.
 */
#include "platform/render/Material.h"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/render/internal/Shader.h"

// Any other property name is ignored without an error, and GetTexture answers such a name with an
// empty reference.
void Material::SetTexture(const std::string& property, AssetRef<Texture> texture) {
    if (property == "_MainTex") mainTexture = std::move(texture);
}

AssetRef<Texture> Material::GetTexture(const std::string& property) const {
    return property == "_MainTex" ? mainTexture : AssetRef<Texture>();
}

void Material::SetTextureOffset(const std::string& property, const Vec2& offset) {
    if (property == "_MainTex") textureOffset = offset;
}

// The copy has its own colour, floats and other values, so changing them leaves the source as it
// was. Cloning a clone adds the suffix again.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (instance)";
    return copy;
}

namespace {

// Checks the length before the elements and returns between min and max values, so callers may
// index up to min - 1 without looking. A colour of [1,0] fails with "expected an array of 3 to 4
// numbers, got [1,0]".
std::vector<float> Floats(const nlohmann::json& j, size_t min, size_t max, const std::string& where) {
    if (!j.is_array() || j.size() < min || j.size() > max)
        throw AssetError(where + ": expected an array of " + std::to_string(min) +
                         (min == max ? "" : " to " + std::to_string(max)) + " numbers, got " + j.dump());
    std::vector<float> out;
    for (const auto& v : j) {
        if (!v.is_number()) throw AssetError(where + ": expected numbers, got " + j.dump());
        out.push_back(v.get<float>());
    }
    return out;
}

}  // namespace

std::shared_ptr<Material> LoadMaterialFile(Assets& assets, const std::string& path) {
    const nlohmann::json doc = jsontext::ParseFile(path);
    if (!doc.is_object()) throw AssetError(path + ": a material file is a JSON object");
    auto m = std::make_shared<Material>();
    for (const auto& [key, value] : doc.items()) {
        // File and key lead every message below, for example "PATH: color".
        const std::string where = path + ": " + key;
        if (key == "shader") {
            if (!value.is_string()) throw AssetError(where + ": expected a shader name");
            m->shader = value.get<std::string>();
            // Tested before the fetch so that a misspelt name is reported with the path that was
            // looked for.
            if (!assets.Exists(Shader::kAssetKind, m->shader))
                throw AssetError(where + ": unknown shader \"" + m->shader + "\" (no " +
                                 assets.PathFor(Shader::kAssetKind, m->shader) + ")");
            try {
                // The result is discarded: the call is made for its errors, which are rethrown
                // with the material's file and key in front. A file without a "shader" key skips
                // this check and keeps the default name.
                assets.Get<Shader>(m->shader);
            } catch (const AssetError& e) {
                throw AssetError(where + ": " + e.what());
            }
        } else if (key == "color") {
            const auto c = Floats(value, 3, 4, where);
            // Three numbers mean opaque: [1, 0.5, 0] gets alpha 1, so an automatic queue does not
            // treat it as transparent.
            m->color = {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
        } else if (key == "mainTexture") {
            // An explicit null means the same as leaving the key out: no main texture.
            if (value.is_null()) continue;
            if (!value.is_string()) throw AssetError(where + ": expected a texture name");
            try {
                m->mainTexture = AssetRef<Texture>(assets.Get<Texture>(value.get<std::string>()));
            } catch (const AssetError& e) {
                throw AssetError(where + ": " + e.what());
            }
        } else if (key == "textureOffset") {
            const auto v = Floats(value, 2, 2, where);
            m->textureOffset = {v[0], v[1]};
        } else if (key == "textureScale") {
            const auto v = Floats(value, 2, 2, where);
            m->textureScale = {v[0], v[1]};
        } else if (key == "floats") {
            if (!value.is_object()) throw AssetError(where + ": expected {\"name\": number, ...}");
            for (const auto& [fname, fvalue] : value.items()) {
                if (!fvalue.is_number()) throw AssetError(where + "." + fname + ": expected a number");
                // Names are stored as given and are not compared with what the shader declares.
                m->floats[fname] = fvalue.get<float>();
            }
        } else if (key == "queue") {
            // A value that is not a string becomes empty text, matches none of the names and ends
            // in the same error as a wrong word.
            const std::string q = value.is_string() ? value.get<std::string>() : "";
            if (q == "auto") m->queue = Material::Queue::Auto;
            else if (q == "opaque") m->queue = Material::Queue::Opaque;
            else if (q == "transparent") m->queue = Material::Queue::Transparent;
            else throw AssetError(where + ": expected \"auto\", \"opaque\" or \"transparent\", got " + value.dump());
        } else if (key == "castShadows") {
            if (!value.is_boolean()) throw AssetError(where + ": expected true or false");
            m->castShadows = value.get<bool>();
        } else {
            // Unknown keys are refused, so a misspelt one cannot silently leave a default in
            // place. A new key needs its own branch above and a mention in this message.
            throw AssetError(where + ": unknown key (shader, color, mainTexture, textureOffset, textureScale, floats, "
                                     "queue, castShadows)");
        }
    }
    return m;
}
