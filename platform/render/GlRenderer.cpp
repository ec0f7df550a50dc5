/*
 * Draws a scene's frame list with OpenGL ES 3 and no vertex attributes: vertices and instances sit
 * in float textures, and each index packs an instance number with a vertex number. Draw builds the
 * list, Stage lays out instances, indices and chunks while adding new meshes to the pool,
 * UploadFrame sends them to the GPU, and the shadow, opaque and transparent passes then issue the
 * chunks. GPU copies of meshes, textures and programs are kept between frames and checked against
 * their sources by weak pointer. Init must succeed before the first Draw, with a GL context
 * current throughout.
 */
#include "platform/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/render/internal/FrameList.h"
#include "platform/render/internal/GlProgram.h"
#include "platform/render/internal/Shader.h"

namespace {

// Float textures that the vertex stage reads by index, in rows of 2048 texels (the shaders
// assets/shaders/mesh.vert and shadow.vert count on that width).
constexpr int kRowTexels = 2048;
// A vertex is position, normal, uv and colour: 12 floats in 3 texels. An instance takes 9 texels:
// 4 for the matrix, 1 for the tint, 1 for vertex base and extent, 3 for motion. BaseOf, Stage and
// the shaders must agree on this.
constexpr int kVertexTexels = 3, kInstanceTexels = 9;
constexpr GLenum kTexUnit = 0, kShadowUnit = 1, kVertexUnit = 2, kInstanceUnit = 3;

struct GpuTexture {
    std::weak_ptr<const Texture> source;
    uint64_t version = 0;
    GLuint id = 0;
};

// An RGBA32F texture of kRowTexels-wide rows that grows as needed.
struct FloatTexture {
    GLuint id = 0;
    int rows = 0;
    std::vector<float> padded;

    // Uploads `data` (4 floats a texel) from the row holding texel `from` on.
    void Upload(const std::vector<float>& data, size_t from) {
        const size_t texels = data.size() / 4;
        // Rounds up to whole rows, at least one: 2048 texels need 1 row, 2049 need 2.
        const int need = std::max(1, static_cast<int>((texels + kRowTexels - 1) / kRowTexels));
        if (!id) glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        if (need > rows) {
            rows = std::max(need, rows * 2);
            // Float textures are not filterable: nearest keeps them complete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowTexels, rows, 0, GL_RGBA, GL_FLOAT, nullptr);
            // New storage starts without the old texels, so all of `data` goes up again; callers
            // therefore pass the full array, not just the new part.
            from = 0;
        }
        const int first = static_cast<int>(from / kRowTexels);
        if (first >= need) return;
        const size_t begin = static_cast<size_t>(first) * kRowTexels * 4;
        const size_t end = static_cast<size_t>(need) * kRowTexels * 4;
        const float* src = data.data() + begin;
        // Whole rows are uploaded, so a part-filled last row is copied and padded with zeros,
        // which keeps GL from reading beyond `data`: 3000 texels sent from 0 take 2 rows, with
        // 1096 texels of zeros added.
        if (end > data.size()) {
            padded.assign(data.begin() + static_cast<std::ptrdiff_t>(begin), data.end());
            padded.resize(end - begin, 0.0f);
            src = padded.data();
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, kRowTexels, need - first, GL_RGBA, GL_FLOAT, src);
    }
    void Release() {
        if (id) glDeleteTextures(1, &id);
        id = 0;
        rows = 0;
    }
};

// Every mesh drawn, one after another in a float texture: three texels a vertex.
struct MeshPool {
    struct Slot {
        std::weak_ptr<const Mesh> source;
        uint64_t version = 0;
        uint32_t base = 0, count = 0;
    };
    std::unordered_map<const Mesh*, Slot> slots;
    std::vector<float> data;
    size_t dirtyFrom = SIZE_MAX;  // first texel not yet uploaded
    // Counted when BaseOf replaces a slot's copy; a mesh that merely died is noticed by Collect.
    // Draw collects early once these pass half the pool: with 1000 vertices stored, 501 wasted
    // give 6012 floats against 6000.
    size_t wasted = 0;             // vertices of meshes that died or changed since the last Collect
    FloatTexture texture;

    // Gives the index of the mesh's first vertex in the pool, appending the mesh if it is new or
    // changed. Bases hold only until the next Collect, so Stage asks for them anew each frame.
    uint32_t BaseOf(const std::shared_ptr<const Mesh>& mesh) {
        Slot& s = slots[mesh.get()];
        // The address may be reused by a new mesh after the old one died: the weak pointer tells.
        if (s.source.lock() == mesh && s.version == mesh->version) return s.base;
        // The old copy stays in `data`, since removing it would shift the bases of the meshes
        // after it. A new slot has count 0 and adds nothing.
        wasted += s.count;
        s.source = mesh;
        s.count = static_cast<uint32_t>(mesh->positions.size());
        s.version = mesh->version;
        s.base = static_cast<uint32_t>(data.size() / (4 * kVertexTexels));
        // This counts texels of 4 floats, while base counts vertices of 12: with 1200 floats
        // stored, base is 100 and the first new texel 300. The minimum keeps earlier meshes that
        // still wait for upload.
        dirtyFrom = std::min(dirtyFrom, data.size() / 4);
        const Mesh& m = *mesh;
        data.reserve(data.size() + m.positions.size() * 12);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3& p = m.positions[i];
            // Normals, uvs and colours may be shorter than positions; what is missing gets an
            // upward normal, a zero uv and the default colour.
            const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
            const Color c = i < m.colors.size() ? m.colors[i] : Color{};
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
        }
        return s.base;
    }

    void Upload() {
        if (dirtyFrom == SIZE_MAX) return;
        texture.Upload(data, dirtyFrom);
        dirtyFrom = SIZE_MAX;
    }

    // Starts over when meshes died or changed, so the texture holds live meshes only.
    void Collect() {
        size_t live = 0;
        bool stale = false;
        for (auto it = slots.begin(); it != slots.end();) {
            auto mesh = it->second.source.lock();
            if (!mesh || mesh->version != it->second.version) {
                stale = true;
                it = slots.erase(it);
                continue;
            }
            live += mesh->positions.size();
            ++it;
        }
        // The size test catches a changed mesh that BaseOf has already copied again: its slot is
        // current, yet the old copy still takes room in `data`.
        if (!stale && live * 12 == data.size()) return;
        wasted = 0;
        std::vector<std::shared_ptr<const Mesh>> keep;
        for (auto& [key, s] : slots) keep.push_back(s.source.lock());
        slots.clear();
        data.clear();
        // BaseOf refills the emptied pool from the start, so bases can change. This must not run
        // between Stage and UploadFrame, when staged instances already hold the old ones.
        for (const auto& m : keep) BaseOf(m);
        dirtyFrom = 0;
    }
};

}  // namespace

struct GlRenderer::Impl {
    GlProgramCache programs;
    GLuint shadowTexture = 0, shadowFbo = 0;
    GLuint vao = 0, indexBuffer = 0;
    size_t indexCapacity = 0;
    uint32_t maxIndex = 0x00ffffff;
    MeshPool pool;
    FloatTexture instanceTexture;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::shared_ptr<Texture> white = textures::White();
    RenderStats stats;

    // This frame's index stream and the draw calls that cut it.
    struct Chunk {
        const FrameDraw* draw;
        size_t firstIndex, indexCount;
        int instanceBase;
    };
    std::vector<uint32_t> indices;
    std::vector<float> instanceData;
    std::vector<Chunk> chunks;
    std::vector<GlProgram*> framePrograms;  // programs given this frame's uniforms

    // `programs` frees its own programs after this body, so the context must stay current for the
    // whole destruction.
    ~Impl() {
        pool.texture.Release();
        instanceTexture.Release();
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
        if (vao) glDeleteVertexArrays(1, &vao);
    }

    // Returns the GL id of the material's texture, uploading it when it is new or its version
    // changed. An upload binds to the active unit but a cached hit binds nothing, so the caller
    // binds the result itself.
    GLuint TextureFor(const Material& m) {
        const Texture* t = m.mainTexture.get();
        std::shared_ptr<const Texture> owner = m.mainTexture.shared();
        if (!t || t->width <= 0 || t->height <= 0 ||
            t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
            // A missing, empty or too short image is replaced by `white`, which keeps glTexImage2D
            // from reading past the pixels.
            t = white.get();
            owner = white;
        }
        GpuTexture& g = textures[t];
        // The address alone may belong to a new texture; the weak pointer and version confirm the
        // copy. Otherwise an existing id is kept and its image replaced.
        if (g.id && g.version == t->version && g.source.lock() == owner) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        g.source = owner;
        g.version = t->version;
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
        const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        if (t->smooth) glGenerateMipmap(GL_TEXTURE_2D);
        return g.id;
    }

    // Drops GPU copies of meshes, textures and shaders that no longer exist.
    void Collect() {
        pool.Collect();
        programs.Collect();
        for (auto it = textures.begin(); it != textures.end();)
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
    }

    // Lays out the frame's instances and indices: each index is (instance in its chunk <<
    // vertexBits) | vertex of the instance's mesh; a draw whose instances overflow the index
    // range is cut into chunks.
    int Stage(const FrameList& list) {
        indices.clear();
        chunks.clear();
        instanceData.assign(list.instances.size() * kInstanceTexels * 4, 0.0f);
        size_t largest = 1, total = 0;
        for (const auto* pass : {&list.shadow, &list.opaque, &list.transparent})
            for (const FrameDraw& d : *pass)
                for (const MeshRun& r : d.runs) {
                    largest = std::max(largest, r.mesh->vertexCount());
                    total += r.count * r.mesh->indices.size();
                }
        int bits = 1;
        while ((size_t{1} << bits) < largest) ++bits;
        // A largest mesh of 5000 vertices needs 13 bits (8192 values), and a maxIndex of
        // 0x00ffffff then allows 16777215 >> 13 = 2047 instances a chunk. All draws share one bit
        // count, since Prepare sets it once a frame.
        const size_t perChunk = bits < 31 ? (size_t{maxIndex} >> bits) : 0;
        if (perChunk == 0) {
            // Without room for even one instance, -1 tells Draw to leave the frame at its cleared
            // background.
            logging::Error("a mesh of " + std::to_string(largest) + " vertices is too large to draw");
            return -1;
        }
        indices.resize(total);
        uint32_t* out = indices.data();
        const auto written = [&] { return static_cast<size_t>(out - indices.data()); };
        for (const auto* pass : {&list.shadow, &list.opaque, &list.transparent})
            for (const FrameDraw& d : *pass) {
                size_t instance = d.firstInstance, chunkBase = instance, start = written();
                for (const MeshRun& r : d.runs) {
                    // This may append to the pool, so UploadFrame has to come after Stage.
                    const uint32_t base = pool.BaseOf(r.mesh);
                    const Vec3 extent = r.mesh->boundsMax;
                    const std::vector<uint32_t>& meshIndices = r.mesh->indices;
                    for (size_t k = 0; k < r.count; ++k, ++instance) {
                        // The next instance number would not fit, so the chunk ends here and
                        // numbering restarts at 0 with this instance; a cut may fall inside a run.
                        if (instance - chunkBase == perChunk) {
                            chunks.push_back({&d, start, written() - start, static_cast<int>(chunkBase)});
                            chunkBase = instance;
                            start = written();
                        }
                        float* at = &instanceData[instance * kInstanceTexels * 4];
                        const DrawInstance& src = list.instances[instance];
                        std::copy(src.model, src.model + 16, at);
                        std::copy(src.tint, src.tint + 4, at + 16);
                        at[20] = static_cast<float>(base);
                        at[21] = extent.x;
                        at[22] = extent.y;
                        at[23] = extent.z;
                        std::copy(src.motion, src.motion + 12, at + 24);
                        // With 13 bits, vertex 7 of the chunk's third instance becomes (2 << 13) |
                        // 7 = 16391.
                        const uint32_t high = static_cast<uint32_t>(instance - chunkBase) << bits;
                        for (uint32_t i : meshIndices) *out++ = high | i;
                    }
                }
                if (written() > start) chunks.push_back({&d, start, written() - start, static_cast<int>(chunkBase)});
            }
        return bits;
    }

    void UploadFrame() {
        pool.Upload();
        instanceTexture.Upload(instanceData, 0);
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &indexBuffer);
        }
        // The element buffer binding belongs to the vertex array, so the array is bound first.
        glBindVertexArray(vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        // Room for at least one index, so a frame with nothing to draw still gets a non-empty
        // buffer. Growing by half leaves slack: a need of 4000 bytes reserves 6000.
        const size_t bytes = std::max<size_t>(1, indices.size()) * sizeof(uint32_t);
        // A fresh store each frame, so the driver need not wait for last frame's draws.
        if (bytes > indexCapacity) indexCapacity = bytes * 3 / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity), nullptr, GL_STREAM_DRAW);
        if (!indices.empty())
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                            indices.data());
    }

    // The frame's uniforms, once per program and frame.
    void Prepare(GlProgram& p, const FrameView& v, const Mat4& viewProj, int bits) {
        // Made current on each call, since the uniform calls that follow act on the current
        // program; the rest is set once a frame. A program therefore keeps the first viewProj it
        // gets in a frame, so the shadow pass and the surfaces need different programs.
        glUseProgram(p.id());
        if (std::find(framePrograms.begin(), framePrograms.end(), &p) != framePrograms.end()) return;
        framePrograms.push_back(&p);
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(v.lightViewProj));
        glUniform1i(p.Uniform("uTex"), kTexUnit);
        glUniform1i(p.Uniform("uShadowMap"), kShadowUnit);
        glUniform1i(p.Uniform("uVertices"), kVertexUnit);
        glUniform1i(p.Uniform("uInstances"), kInstanceUnit);
        glUniform1i(p.Uniform("uVertexBits"), bits);
        glUniform1f(p.Uniform("uShadowOn"), v.shadows ? 1.0f : 0.0f);
        glUniform1f(p.Uniform("uShadowStrength"), v.shadowStrength);
        glUniform3fv(p.Uniform("uLightDir"), 1, glm::value_ptr(v.lightDir));
        glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(v.lightColor));
        glUniform3f(p.Uniform("uAmbient"), v.ambient.r, v.ambient.g, v.ambient.b);
        glUniform3fv(p.Uniform("uCameraPos"), 1, glm::value_ptr(v.cameraPos));
        glUniform1f(p.Uniform("uTime"), v.time);
    }

    void Issue(GlProgram& p, const Chunk& c) {
        glUniform1i(p.Uniform("uInstanceBase"), c.instanceBase);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(c.firstIndex * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(c.indexCount / 3);
    }

    // The shadow pass, into the shadow map: depth only, every caster in one draw's chunks.
    void DrawShadows(GlProgram& p, const FrameList& list,
                     std::unordered_map<const FrameDraw*, std::vector<const Chunk*>>& chunksOf, int bits) {
        const FrameView& v = list.view;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, FrameList::kShadowMapSize, FrameList::kShadowMapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);  // thin and open meshes cast too
        // Pushes stored depths slightly away from the light, so lit surfaces do not shadow
        // themselves.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        Prepare(p, v, v.lightViewProj, bits);
        for (const FrameDraw& d : list.shadow)
            for (const Chunk* c : chunksOf[&d]) {
                Issue(p, *c);
                ++stats.shadowDrawCalls;
            }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // One material's draw: its shader, colour, texture and properties, then its chunks.
    void DrawSurface(Assets& assets, const FrameDraw& d, const std::vector<const Chunk*>& cs, const FrameView& v, int bits) {
        const Material& m = *d.material;
        GlProgram* p = programs.Get(assets, m.shader);
        if (!p) return;
        Prepare(*p, v, v.viewProj, bits);
        glUniform4f(p->Uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
        // A scrolling texture: its offset wraps at whole textures, where it repeats.
        Vec2 offset = m.OffsetAt(v.time);
        // 12.25 becomes 0.25, which shows the same texels but keeps coordinates small, where
        // floats are finer. The offset of a texture that does not scroll is left as set.
        if (m.textureScroll != Vec2(0)) offset = Vec2(std::fmod(offset.x, 1.0f), std::fmod(offset.y, 1.0f));
        glUniform4f(p->Uniform("uTexTransform"), m.textureScale.x, m.textureScale.y, offset.x, offset.y);
        for (const auto& [name, fallback] : assets.Get<Shader>(m.shader)->properties)
            glUniform1f(p->Uniform(name), m.GetFloat(name, fallback));
        glActiveTexture(GL_TEXTURE0 + kTexUnit);
        glBindTexture(GL_TEXTURE_2D, TextureFor(m));
        if (d.twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        for (const Chunk* c : cs) Issue(*p, *c);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;
const RenderStats& GlRenderer::stats() const { return impl_->stats; }

bool GlRenderer::Init(std::string& error) {
    Impl& r = *impl_;
    // Stays 0 if the query gives nothing, and the clamp then yields 65535. At that limit, meshes
    // of 5000 vertices get 65535 >> 13 = 7 instances a chunk.
    GLint64 maxIndex = 0;
    glGetInteger64v(GL_MAX_ELEMENT_INDEX, &maxIndex);
    // Signed vertex ids in the shaders: 31 bits at most.
    r.maxIndex = static_cast<uint32_t>(std::clamp<GLint64>(maxIndex, 0xffff, 0x7fffffff));

    const int size = FrameList::kShadowMapSize;
    glGenTextures(1, &r.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, r.shadowTexture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison rather than the depth; linear filtering of
    // this depth texture is only allowed in this mode, and blends neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &r.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.shadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

void GlRenderer::Draw(Scene& scene, int width, int height) {
    Impl& r = *impl_;
    const FrameList list = BuildFrameList(scene, width, height);
    r.stats = {};
    r.framePrograms.clear();
    GLint target = 0;
    // Remembered because the shadow pass binds its own framebuffer, and the caller may have one
    // other than 0 bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);

    const FrameView& v = list.view;
    glViewport(0, 0, width, height);
    // glClear obeys the write masks, so a mask left off would keep old depth or colour.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(v.sky.r, v.sky.g, v.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!v.camera || width <= 0 || height <= 0) return;
    r.stats.objectsDrawn = list.objectsDrawn;
    Assets& assets = scene.engine().assets();

    // Meshes that change often would fill the pool with dead copies.
    if (r.pool.wasted * 12 > r.pool.data.size() / 2) r.pool.Collect();
    // Comes after the pool's Collect, which moves bases, and before UploadFrame, which sends what
    // Stage wrote.
    const int bits = r.Stage(list);
    if (bits < 0) return;
    r.UploadFrame();
    // The uploads bound their textures on whichever unit was active; here each goes to the unit
    // its sampler uniform names.
    glActiveTexture(GL_TEXTURE0 + kVertexUnit);
    glBindTexture(GL_TEXTURE_2D, r.pool.texture.id);
    glActiveTexture(GL_TEXTURE0 + kInstanceUnit);
    glBindTexture(GL_TEXTURE_2D, r.instanceTexture.id);

    // Chunks by draw, in order.
    std::unordered_map<const FrameDraw*, std::vector<const Impl::Chunk*>> chunksOf;
    for (const Impl::Chunk& c : r.chunks) chunksOf[c.draw].push_back(&c);

    if (v.shadows && !list.shadow.empty())
        if (GlProgram* p = r.programs.Get(assets, "shadow")) {
            r.DrawShadows(*p, list, chunksOf, bits);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            glViewport(0, 0, width, height);
        }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    // Triangles wind counter-clockwise about their outward normal in world axes; the world is
    // left-handed on screen, so front faces appear clockwise.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, r.shadowTexture);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const FrameDraw& d : list.opaque) r.DrawSurface(assets, d, chunksOf[&d], v, bits);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 x
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones but do not hide each other; their order
    // in the list, far to near with particles last, does the layering.
    glDepthMask(GL_FALSE);
    for (const FrameDraw& d : list.transparent) r.DrawSurface(assets, d, chunksOf[&d], v, bits);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    // Runs once the draws are done, on frame counts divisible by 600; frames that returned early
    // skip it.
    if (scene.engine().time().frameCount() % 600 == 0) r.Collect();
}
