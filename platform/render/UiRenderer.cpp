#include "platform/render/UiRenderer.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "platform/base/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Texture.h"
#include "platform/render/UiGeometry.h"

namespace {

const char* kVertexShader = R"(#version 300 es
uniform mat4 uMatrix;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

struct GpuTexture {
    std::weak_ptr<Texture> source;
    GLuint id = 0;
    uint64_t version = 0;
};

}  // namespace

struct UiRenderer::Impl {
    GLuint program = 0, vao = 0, vbo = 0;
    GLint matrixLoc = -1, textureLoc = -1;
    size_t vboCapacity = 0;
    bool failed = false;
    std::map<const Texture*, GpuTexture> textures;  // GL copies, uploaded again when a version moves

    ~Impl() {
        for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
    }
    bool Prepare();
    GLuint Upload(const std::shared_ptr<Texture>& tex);
    void DropDeadTextures();
    void Draw(const UiDrawList& list, const Mat4& screen, const Mat4* world);
};

bool UiRenderer::Impl::Prepare() {
    if (failed) return false;
    if (program) return true;
    std::string error;
    program = BuildGlProgram(kVertexShader, kFragmentShader, error);
    if (!program) {
        logging::Error("interface shader: " + error);
        failed = true;
        return false;
    }
    matrixLoc = glGetUniformLocation(program, "uMatrix");
    textureLoc = glGetUniformLocation(program, "uTexture");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return true;
}

// The GL copy of a texture, uploaded again when its version moves.
GLuint UiRenderer::Impl::Upload(const std::shared_ptr<Texture>& tex) {
    GpuTexture& gt = textures[tex.get()];
    // The address may belong to a new texture if the old one was freed.
    if (gt.source.lock() != tex) {
        if (gt.id) glDeleteTextures(1, &gt.id);
        gt = GpuTexture{tex, 0, 0};
    }
    if (gt.id && gt.version == tex->version) return gt.id;
    if (!gt.id) glGenTextures(1, &gt.id);
    glBindTexture(GL_TEXTURE_2D, gt.id);
    const GLint filter = tex->smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool valid = tex->width > 0 && tex->height > 0 &&
                       tex->pixels.size() >= static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4;
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, valid ? tex->width : 1, valid ? tex->height : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, valid ? tex->pixels.data() : kWhite);
    gt.version = tex->version;
    return gt.id;
}

void UiRenderer::Impl::DropDeadTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderer::Impl::Draw(const UiDrawList& list, const Mat4& screen, const Mat4* world) {
    size_t total = 0;
    for (const UiBatch& b : list.batches) total += b.vertices.size();
    if (total == 0) return;

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t bytes = total * sizeof(UiVertex);
    if (bytes > vboCapacity) {
        vboCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    size_t offset = 0;
    for (const UiBatch& b : list.batches) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(UiVertex)),
                        static_cast<GLsizeiptr>(b.vertices.size() * sizeof(UiVertex)), b.vertices.data());
        offset += b.vertices.size();
    }

    glUseProgram(program);
    glUniform1i(textureLoc, 0);
    glActiveTexture(GL_TEXTURE0);
    offset = 0;
    for (const UiBatch& b : list.batches) {
        const size_t first = offset;
        offset += b.vertices.size();
        if (b.world && !world) continue;
        glUniformMatrix4fv(matrixLoc, 1, GL_FALSE, glm::value_ptr(b.world ? *world : screen));
        // Tested against the frame's depth, never written: marks on the ground stay under units.
        if (b.depthTest) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glBindTexture(GL_TEXTURE_2D, Upload(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(b.vertices.size()));
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

void UiRenderer::Draw(const UiDrawList& list, int width, int height, const Mat4& screen, const Mat4* world) {
    if (list.batches.empty() || width <= 0 || height <= 0 || !impl_->Prepare()) return;

    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    impl_->Draw(list, screen, world);
    impl_->DropDeadTextures();

    glDepthMask(GL_TRUE);
    if (depth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
}
