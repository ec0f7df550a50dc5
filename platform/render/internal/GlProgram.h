#pragma once
// GL programs built from shader assets.
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>

class Assets;
class Shader;

// A linked program and its uniforms by name, looked up once each.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links the shader's stages; false with a message naming the shader's files.
    bool Build(const Shader& shader, std::string& error);
    GLuint id() const { return id_; }
    GLint Uniform(const std::string& name);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// Programs of one context, one per shader asset, built on first use. A shader that cannot be
// read or built is reported once (naming its files) and then yields null.
class GlProgramCache {
public:
    GlProgram* Get(Assets& assets, const std::string& shader);
    // Drops programs whose shader asset is gone.
    void Collect();

private:
    struct Entry {
        std::weak_ptr<const Shader> shader;  // the address may be reused once it dies
        std::unique_ptr<GlProgram> program;
    };
    std::unordered_map<const Shader*, Entry> entries_;
    std::unordered_map<std::string, bool> unreadable_;  // names already reported
};
