#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/core/Fields.h"
#include "platform/render/Texture.h"

class Assets;

// How a surface is drawn: a shader by name, a colour, a main texture ("_MainTex") with offset
// and scale, and named float properties. The ring shader draws a ring as wide as its flat
// mesh, reading "_Arc2" (the arc in degrees, clockwise from the mesh's forward side) and
// "_Inner" (inner radius over outer, 0.8 by default). A colour with alpha below 1 draws blended. Materials under assets/materials are
// shared by every renderer that names them; a renderer can also make an instance of its own.
class Material final : public Asset {
public:
    static constexpr const char* kAssetKind = "material";
    std::string shader = "lit";  // "lit", "unlit", "ring", "water" ...
    Color color{1, 1, 1, 1};
    AssetRef<Texture> mainTexture;
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    std::map<std::string, float> floats;

    void SetFloat(const std::string& property, float v) { floats[property] = v; }
    float GetFloat(const std::string& property, float fallback = 0) const {
        auto it = floats.find(property);
        return it == floats.end() ? fallback : it->second;
    }
    // Texture properties by name; "_MainTex" is the main texture.
    void SetTexture(const std::string& property, AssetRef<Texture> texture);
    AssetRef<Texture> GetTexture(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vec2& offset);

    std::shared_ptr<Material> Clone() const;
};

// Reads assets/materials/NAME.json: {"shader": "lit", "color": [r,g,b,a], "mainTexture":
// "checker", "textureOffset": [u,v], "textureScale": [u,v], "floats": {"_Arc2": 360}}; every
// key is optional. Throws AssetError naming the file and the key.
std::shared_ptr<Material> LoadMaterialFile(Assets& assets, const std::string& path);
