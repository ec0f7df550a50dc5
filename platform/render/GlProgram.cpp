/*
 * Turns shader assets into linked GL programs and keeps one for each shader asset. The cache loads
 * the asset by name, builds its program at first use, and gives back null when reading, compiling
 * or linking fails. Each program remembers its uniform locations, and Collect drops the programs
 * whose shader is gone. A GL context must be current for all of it, destruction included.
 */
#include "platform/render/internal/GlProgram.h"

#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/render/internal/Shader.h"

namespace {

GLuint CompileStage(GLenum type, const std::vector<Shader::Part>& parts, std::string& error) {
    GLuint s = glCreateShader(type);
    const std::string source = Shader::Join(parts);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = Shader::Legend(parts) + ": compile failed: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const Shader& shader, std::string& error) {
    GLuint v = CompileStage(GL_VERTEX_SHADER, shader.vertex, error);
    if (!v) return false;
    GLuint f = CompileStage(GL_FRAGMENT_SHADER, shader.fragment, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // These only mark the shaders for deletion; while attached they live on, and they go with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = shader.file + ": link failed: " + log;
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

// Names the program lacks are remembered too, as -1, which glUniform calls ignore.
GLint GlProgram::Uniform(const std::string& name) {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name.c_str())).first;
    return it->second;
}

GlProgram* GlProgramCache::Get(Assets& assets, const std::string& name) {
    std::shared_ptr<const Shader> shader;
    try {
        shader = assets.Get<Shader>(name);
    } catch (const AssetError& e) {
        // Logged once per name, though the read is tried again at each call.
        if (!unreadable_[name]) logging::Error("shader \"" + name + "\" not drawn: " + e.what());
        unreadable_[name] = true;
        return nullptr;
    }
    Entry& e = entries_[shader.get()];
    // The key is an address, which a new shader may reuse; the weak pointer tells them apart.
    if (e.shader.lock() == shader) return e.program.get();
    e.shader = shader;
    e.program = std::make_unique<GlProgram>();
    std::string error;
    if (!e.program->Build(*shader, error)) {
        logging::Error("shader \"" + name + "\" not drawn: " + error);
        // The entry stays with a null program, so a broken shader is neither rebuilt nor logged
        // each frame.
        e.program.reset();
    }
    return e.program.get();
}

void GlProgramCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.shader.expired() ? entries_.erase(it) : std::next(it);
}
