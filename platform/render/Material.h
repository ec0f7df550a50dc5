#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/core/Fields.h"
#include "platform/render/Texture.h"

class Assets;

// How a surface is drawn: a shader from assets/shaders by name, a colour, a main texture
// ("_MainTex") with offset and scale, named float properties (uniforms of the shader, such as
// the ring's "_Arc2" and "_Inner"), the queue it draws in and whether it casts shadows.
// Materials under assets/materials are shared by every renderer that names them; a renderer can
// also make an instance of its own.
class Material final : public Asset {
public:
    static constexpr const char* kAssetKind = "material";
    // Opaque draws first with depth writes; transparent after, blended, far to near. Automatic
    // is transparent when the colour's alpha is below 1.
    enum class Queue { Auto, Opaque, Transparent };

    std::string shader = "lit";  // "lit", "unlit", "ring", "water" ...
    Color color{1, 1, 1, 1};
    Queue queue = Queue::Auto;
    bool castShadows = true;  // and the shader's own say
    AssetRef<Texture> mainTexture;
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    // Added to the offset per second of game time when drawn (the drawing works it out).
    Vec2 textureScroll{0, 0};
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

    // The main texture's offset drawn at game time `t`, its scroll included.
    Vec2 OffsetAt(double t) const { return textureOffset + Vec2(double(textureScroll.x) * t, double(textureScroll.y) * t); }

    std::shared_ptr<Material> Clone() const;
    bool transparent() const { return queue == Queue::Transparent || (queue == Queue::Auto && color.a < 0.999f); }
};

// Reads assets/materials/NAME.json: {"shader": "lit", "color": [r,g,b,a], "mainTexture":
// "checker", "textureOffset": [u,v], "textureScale": [u,v], "floats": {"_Arc2": 360},
// "queue": "auto" | "opaque" | "transparent", "castShadows": true}; every key is optional. The
// shader must exist under assets/shaders. Throws AssetError naming the file and the key.
std::shared_ptr<Material> LoadMaterialFile(Assets& assets, const std::string& path);
