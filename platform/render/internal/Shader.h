#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

class Assets;

// A GPU program as data: assets/shaders/NAME.json names the source files of its two stages
// (joined in order; the first carries the "#version 300 es" line), the float properties a
// material may set (each a uniform of the same name, with its default), and whether what it
// draws casts shadows (a shader that discards fragments does not: the shadow pass cannot).
class Shader final : public Asset {
public:
    static constexpr const char* kAssetKind = "shader";
    struct Part {
        std::string file;  // path, for messages
        std::string text;
    };
    std::string file;  // the description
    std::vector<Part> vertex, fragment;
    std::map<std::string, float> properties;
    bool castsShadows = true;

    // A stage's parts as one source; each part after the first numbers its lines as source
    // string k, so a compiler message "k:LINE" points into the k-th file.
    static std::string Join(const std::vector<Part>& parts);
    // "mesh.vert" or "0: surface.frag, 1: lit.frag": which file is which in a compiler message.
    static std::string Legend(const std::vector<Part>& parts);
};

// Reads a shader description and its source files beside it: {"vertex": ["a.vert"],
// "fragment": ["b.frag", ...], "properties": {"_Arc2": 360}, "castsShadows": true}; the two
// stages are required. Throws AssetError naming the file and the key.
std::shared_ptr<Shader> LoadShaderFile(const std::string& path);
