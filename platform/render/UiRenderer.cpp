/*
 * Draws a list of interface triangles with OpenGL ES 3, over whatever the frame already holds. The
 * public Draw() fetches the program, creates the vertex objects on first use, sets the GL state
 * and hands over to Impl::Draw(), which copies all batches into one buffer and then issues a call
 * per drawable batch. Textures are uploaded as batches need them and cached by address, and copies
 * whose source is gone are deleted after drawing. GL calls need the owning context to be current,
 * destruction included.
 */
#include "platform/render/UiRenderer.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "platform/render/Texture.h"
#include "platform/render/UiGeometry.h"
#include "platform/render/internal/GlProgram.h"

namespace {

struct GpuTexture {
    // Weak, so the cache does not keep a texture alive and can tell when it has been freed.
    std::weak_ptr<Texture> source;
    GLuint id = 0;
    uint64_t version = 0;
};

}  // namespace

struct UiRenderer::Impl {
    GlProgramCache programs;
    GLuint vao = 0, vbo = 0;
    // In bytes, not vertices.
    size_t vboCapacity = 0;
    std::map<const Texture*, GpuTexture> textures;  // GL copies, uploaded again when a version moves

    ~Impl() {
        for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
    void Prepare();
    GLuint Upload(const std::shared_ptr<Texture>& tex);
    void DropDeadTextures();
    int Draw(const UiDrawList& list, GlProgram& program, const Mat4& screen, const Mat4* world);
};

// Runs its setup once. The vertex array remembers the layout and the buffer each attribute reads,
// so later draws only bind it.
void UiRenderer::Impl::Prepare() {
    if (vao) return;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    const auto attrib = [&](GLuint loc, int n, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    // These locations and sizes have to agree with the inputs of the "ui" vertex shader and with
    // UiVertex.
    attrib(0, 3, offsetof(UiVertex, position));
    attrib(1, 2, offsetof(UiVertex, uv));
    attrib(2, 4, offsetof(UiVertex, color));
    attrib(3, 1, offsetof(UiVertex, slot));
    glBindVertexArray(0);
}

// The GL copy of a texture, uploaded again when its version moves.
GLuint UiRenderer::Impl::Upload(const std::shared_ptr<Texture>& tex) {
    // A first lookup inserts an empty entry, whose null source fails the test below and is then
    // filled in.
    GpuTexture& gt = textures[tex.get()];
    // The address may belong to a new texture if the old one was freed.
    if (gt.source.lock() != tex) {
        if (gt.id) glDeleteTextures(1, &gt.id);
        gt = GpuTexture{tex, 0, 0};
    }
    if (gt.id && gt.version == tex->version) return gt.id;
    // A version change reuses the GL name and replaces its contents.
    if (!gt.id) glGenTextures(1, &gt.id);
    glBindTexture(GL_TEXTURE_2D, gt.id);
    // One filter for both: a batch's triangles read their textures under branches, where the
    // choice between them would be undefined.
    const GLint filter = tex->smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Missing or short pixel data would be read past its end, so such a texture becomes one white
    // texel. A 2 x 2 image needs 16 bytes.
    const bool valid = tex->width > 0 && tex->height > 0 &&
                       tex->pixels.size() >= static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4;
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, valid ? tex->width : 1, valid ? tex->height : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, valid ? tex->pixels.data() : kWhite);
    gt.version = tex->version;
    return gt.id;
}

// Runs after drawing; erase() returns the next entry, so the loop steps forward only when it keeps
// one.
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

int UiRenderer::Impl::Draw(const UiDrawList& list, GlProgram& program, const Mat4& screen, const Mat4* world) {
    size_t total = 0;
    for (const UiBatch& b : list.batches) total += b.vertices.size();
    if (total == 0) return 0;

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t bytes = total * sizeof(UiVertex);
    if (bytes > vboCapacity) {
        // Doubling leaves room to grow: a need of 10,000 bytes reserves 20,000, and the buffer is
        // not reallocated until a list exceeds that.
        vboCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    size_t offset = 0;
    for (const UiBatch& b : list.batches) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(UiVertex)),
                        static_cast<GLsizeiptr>(b.vertices.size() * sizeof(UiVertex)), b.vertices.data());
        offset += b.vertices.size();
    }

    glUseProgram(program.id());
    GLint units[UiBatch::kTextures];
    for (size_t i = 0; i < UiBatch::kTextures; ++i) units[i] = static_cast<GLint>(i);
    // Sampler i reads texture unit i, matching the binding loop below.
    glUniform1iv(program.Uniform("uTextures"), static_cast<GLsizei>(UiBatch::kTextures), units);
    const GLint matrix = program.Uniform("uMatrix");
    int calls = 0;
    offset = 0;
    for (const UiBatch& b : list.batches) {
        const size_t first = offset;
        // Advanced before the skip, because skipped batches are in the buffer too. Batches of 6, 3
        // and 12 vertices start at 0, 6 and 9 even when the second is not drawn.
        offset += b.vertices.size();
        if ((b.world && !world) || b.vertices.empty()) continue;
        glUniformMatrix4fv(matrix, 1, GL_FALSE, glm::value_ptr(b.world ? *world : screen));
        // Tested against the frame's depth, never written: marks on the ground stay under units.
        if (b.depthTest) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        // Unused samplers get the first texture too: a unit may still hold the shadow map,
        // which a plain sampler must not see.
        for (size_t i = 0; i < UiBatch::kTextures; ++i) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            // Upload() may bind the texture itself, so the unit has to be selected first. A batch
            // with vertices needs at least one texture, as index 0 is the fallback.
            glBindTexture(GL_TEXTURE_2D, Upload(b.textures[i < b.textures.size() ? i : 0]));
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(b.vertices.size()));
        ++calls;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glUseProgram(0);
    return calls;
}

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

int UiRenderer::Draw(const UiDrawList& list, Assets& assets, int width, int height, const Mat4& screen,
                     const Mat4* world) {
    if (list.batches.empty() || width <= 0 || height <= 0) return 0;
    GlProgram* program = impl_->programs.Get(assets, "ui");
    if (!program) return 0;
    impl_->Prepare();

    // These three switches are put back as found. The depth mask ends up on, while the viewport
    // and the depth and blend functions keep the values set here.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source 0.5 over 1 gives 0.5
    // + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    const int calls = impl_->Draw(list, *program, screen, world);
    impl_->DropDeadTextures();

    glDepthMask(GL_TRUE);
    if (depth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    // Culling was switched off and blending on above, so each needs undoing in one direction only.
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    return calls;
}
