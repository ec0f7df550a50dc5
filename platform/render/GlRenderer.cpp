#include "platform/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Texture.h"

namespace {

// Vertex layout: position, normal, uv, colour; per instance: model matrix columns and a tint.
constexpr GLuint kPos = 0, kNormal = 1, kUv = 2, kColor = 3, kModel = 4, kTint = 8;
constexpr int kShadowSize = 2048;

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uTexTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
out vec3 vLocal;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPos, 1.0);
    // Cofactor matrix: the normal transform that stays right under non-uniform scale.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cof * aNormal * sign(dot(m[0], cof[0]));
    vWorld = world.xyz;
    vUv = aUv * uTexTransform.xy + uTexTransform.zw;
    vColor = aColor * aTint;
    vShadowPos = uLightViewProj * world;
    vLocal = aPos;
    gl_Position = uViewProj * world;
}
)";

const char* kFragmentCommon = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
in vec3 vLocal;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uArc;
uniform float uInner;
uniform float uOuter;
out vec4 fragColor;

float Sunlit(vec3 n) {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
    float bias = 0.0008 + 0.002 * slope;
    vec2 texel = vec2(1.0 / float(textureSize(uShadowMap, 0).x));
    // Four filtered taps half a texel apart: each is itself a 2 x 2 comparison.
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z - bias));
    return sum * 0.25;
}

vec3 Lighting(vec3 n) {
    float direct = max(dot(n, -uLightDir), 0.0);
    float lit = mix(1.0, Sunlit(n), uShadowStrength);
    // Sky from above, ground bounce from below: faces keep their shape where the sun is away.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    return ambient + uLightColor * direct * lit;
}
)";

const char* kLitMain = R"(
void main() {
    vec4 albedo = texture(uTex, vUv) * uColor * vColor;
    vec3 n = normalize(vNormal);
    fragColor = vec4(albedo.rgb * Lighting(n), albedo.a);
}
)";

const char* kUnlitMain = R"(
void main() {
    fragColor = texture(uTex, vUv) * uColor * vColor;
}
)";

// The arc starts at the ring's forward (+z) side and runs clockwise seen from above.
const char* kRingMain = R"(
void main() {
    float r = length(vLocal.xz) / uOuter;
    if (r > 1.0 || r < uInner) discard;
    float angle = degrees(atan(vLocal.x, vLocal.z));
    if (angle < 0.0) angle += 360.0;
    if (angle > uArc) discard;
    fragColor = texture(uTex, vUv) * uColor * vColor;
}
)";

const char* kWaterMain = R"(
void main() {
    vec4 albedo = texture(uTex, vUv) * uColor * vColor;
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 h = normalize(toEye - uLightDir);
    float shine = pow(max(dot(n, h), 0.0), 48.0) * 0.6;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.25;
    fragColor = vec4(albedo.rgb * Lighting(n) + uLightColor * shine + fresnel, albedo.a);
}
)";

// The shadow pass needs positions only.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0));
}
)";

const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

struct Program {
    GLuint id = 0;
    GLint viewProj = -1, lightViewProj = -1, texTransform = -1, color = -1, tex = -1, shadowMap = -1, shadowOn = -1,
          shadowStrength = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, arc = -1, inner = -1,
          outer = -1;
};

bool Link(Program& p, const std::string& vs, const std::string& fs, std::string& error) {
    p.id = BuildGlProgram(vs, fs, error);
    if (!p.id) return false;
    const auto at = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.viewProj = at("uViewProj");
    p.lightViewProj = at("uLightViewProj");
    p.texTransform = at("uTexTransform");
    p.color = at("uColor");
    p.tex = at("uTex");
    p.shadowMap = at("uShadowMap");
    p.shadowOn = at("uShadowOn");
    p.shadowStrength = at("uShadowStrength");
    p.lightDir = at("uLightDir");
    p.lightColor = at("uLightColor");
    p.ambient = at("uAmbient");
    p.cameraPos = at("uCameraPos");
    p.arc = at("uArc");
    p.inner = at("uInner");
    p.outer = at("uOuter");
    return true;
}

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

struct GpuTexture {
    std::weak_ptr<const Texture> source;
    uint64_t version = 0;
    GLuint id = 0;
};

// One instance: model matrix and tint, as the vertex shader reads them.
struct Instance {
    float model[16];
    float tint[4];
};

struct Batch {
    const Mesh* mesh = nullptr;
    std::shared_ptr<const Mesh> owner;
    const Material* material = nullptr;
    std::vector<Instance> instances;
    bool transparent = false;
    float depth = 0;  // distance of the nearest instance, for ordering transparent batches
};

Instance MakeInstance(const Mat4& m, const Color& tint = {}) {
    Instance i;
    std::copy(glm::value_ptr(m), glm::value_ptr(m) + 16, i.model);
    i.tint[0] = tint.r;
    i.tint[1] = tint.g;
    i.tint[2] = tint.b;
    i.tint[3] = tint.a;
    return i;
}

// Planes of the view volume, for skipping objects entirely outside it.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        const glm::mat4 t = glm::transpose(vp);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool Visible(const Vec3& centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace

struct GlRenderer::Impl {
    Program lit, unlit, ring, water, depth;
    GLuint shadowTexture = 0, shadowFbo = 0;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::shared_ptr<Texture> white = textures::White();
    std::shared_ptr<Mesh> cube = primitives::Box();
    std::shared_ptr<Mesh> quad;  // faces -z, for billboards
    Material defaultMaterial;
    Material particleLit, particleUnlit;
    RenderStats stats;

    std::vector<Instance> uploads;  // this frame's instances, every pass

    Impl() {
        quad = std::make_shared<Mesh>();
        Mat4 faceCamera = glm::scale(glm::rotate(Mat4(1), -math::kPi / 2, Vec3(1, 0, 0)), Vec3(0.1f));
        quad->Append(*primitives::Plane(), faceCamera);
        particleUnlit.shader = "unlit";
    }

    ~Impl() {
        for (auto& [k, m] : meshes) Release(m);
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        for (Program* p : {&lit, &unlit, &ring, &water, &depth})
            if (p->id) glDeleteProgram(p->id);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    }

    static void Release(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    const Program& ProgramFor(const Material& m) const {
        if (m.shader == "unlit") return unlit;
        if (m.shader == "ring") return ring;
        if (m.shader == "water") return water;
        return lit;
    }

    GpuMesh& Upload(const Mesh& mesh, const std::shared_ptr<const Mesh>& owner) {
        GpuMesh& g = meshes[&mesh];
        // The address may be reused by a new mesh after the old one died: the weak pointer tells.
        const bool stale = g.vao && (g.version != mesh.version || (owner && g.source.lock() != owner));
        if (g.vao && !stale) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        g.source = owner;
        g.version = mesh.version;
        std::vector<float> data;
        data.reserve(mesh.positions.size() * 12);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vec3& p = mesh.positions[i];
            const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
            const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        const auto attrib = [&](GLuint loc, int n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
        };
        attrib(kPos, 3, 0);
        attrib(kNormal, 3, 3);
        attrib(kUv, 2, 6);
        attrib(kColor, 4, 8);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(kModel + i);
            glVertexAttribDivisor(kModel + i, 1);
        }
        glBindVertexArray(0);
        return g;
    }

    GLuint TextureFor(const Material& m) {
        const Texture* t = m.mainTexture.get();
        std::shared_ptr<const Texture> owner = m.mainTexture.shared();
        if (!t || t->width <= 0 || t->height <= 0 ||
            t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
            t = white.get();
            owner = white;
        }
        GpuTexture& g = textures[t];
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

    // Drops GPU copies of meshes and textures that no longer exist.
    void Collect() {
        for (auto it = meshes.begin(); it != meshes.end();)
            if (it->second.source.expired() && it->first != cube.get() && it->first != quad.get()) {
                Release(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        for (auto it = textures.begin(); it != textures.end();)
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
    }

    // Puts a batch's instances in the shared instance buffer; returns the first one's index.
    size_t Stage(const std::vector<Instance>& instances) {
        const size_t first = uploads.size();
        uploads.insert(uploads.end(), instances.begin(), instances.end());
        return first;
    }

    void UploadInstances() {
        if (!instanceBuffer) glGenBuffers(1, &instanceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const size_t bytes = std::max<size_t>(1, uploads.size()) * sizeof(Instance);
        if (bytes > instanceCapacity) {
            instanceCapacity = bytes * 3 / 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        } else {
            // Orphan the old store so the driver need not wait for last frame's draws.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (!uploads.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uploads.size() * sizeof(Instance)), uploads.data());
    }

    void DrawInstanced(const GpuMesh& g, size_t first, size_t count) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(Instance);
        for (GLuint i = 0; i < 5; ++i)
            glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(first * sizeof(Instance) + i * 4 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(g.indexCount / 3) * static_cast<int64_t>(count);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;
const RenderStats& GlRenderer::stats() const { return impl_->stats; }

bool GlRenderer::Init(std::string& error) {
    Impl& r = *impl_;
    const std::string common = kFragmentCommon;
    if (!Link(r.lit, kVertexShader, common + kLitMain, error) || !Link(r.unlit, kVertexShader, common + kUnlitMain, error) ||
        !Link(r.ring, kVertexShader, common + kRingMain, error) || !Link(r.water, kVertexShader, common + kWaterMain, error) ||
        !Link(r.depth, kDepthVertex, kDepthFragment, error))
        return false;

    glGenTextures(1, &r.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, r.shadowTexture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    r.stats = {};
    r.uploads.clear();
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);

    Camera* camera = Camera::Main(scene);
    const Color sky = camera ? camera->background : Color{0.53f, 0.78f, 0.92f, 1};
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 viewProj = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    const Frustum frustum(viewProj);
    const Vec3 cameraPos = camera->transform().position();
    const Vec3 cameraForward = camera->transform().forward();

    // Sun: the scene's light, or a default one from high up front-left.
    DirectionalLight* light = DirectionalLight::Main(scene);
    DirectionalLight fallback;
    const DirectionalLight& sun = light ? *light : fallback;
    const Vec3 lightDir = light ? glm::normalize(light->transform().forward()) : glm::normalize(Vec3(-0.4f, -1.0f, 0.6f));
    const Vec3 lightColor = Vec3(sun.color.r, sun.color.g, sun.color.b) * sun.intensity;
    const bool shadows = sun.shadows && sun.shadowDistance > 0;

    // Shadow pass: an orthographic box around the part of the ground the camera looks at.
    Mat4 lightViewProj(1);
    if (shadows) {
        const float half = sun.shadowDistance * 0.5f;
        float t = half;
        if (cameraForward.y < -0.05f) t = std::clamp(-cameraPos.y / cameraForward.y, 0.0f, sun.shadowDistance);
        Vec3 focus = cameraPos + cameraForward * t;
        const Vec3 up = std::fabs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const float reach = 150;
        Mat4 view = glm::lookAtLH(focus - lightDir * reach, focus, up);
        // Snap to whole shadow texels so edges do not crawl as the camera moves.
        const float texel = 2 * half / kShadowSize;
        Vec4 origin = view * Vec4(0, 0, 0, 1);
        const Vec2 snapped = glm::floor(Vec2(origin) / texel) * texel;
        view = glm::translate(Mat4(1), Vec3(snapped - Vec2(origin), 0)) * view;
        lightViewProj = glm::orthoLH_NO(-half, half, -half, half, 1.0f, reach * 2) * view;
    }
    const Frustum lightFrustum(lightViewProj);

    // Gather renderers into batches of equal mesh and material.
    std::map<std::pair<const Mesh*, const Material*>, Batch> batches;
    std::map<const Mesh*, Batch> casters;
    for (MeshRenderer* mr : RenderRegistry::Live<MeshRenderer>(scene)) {
        if (!mr->mesh) continue;
        const Mesh* mesh = mr->mesh.get();
        if (mesh->indices.empty()) continue;
        const Material* mat = mr->drawnMaterial();
        if (!mat) mat = &r.defaultMaterial;
        const Mat4 model = mr->transform().localToWorld();
        const Instance inst = MakeInstance(model);
        const Vec3 centre = Vec3(model * Vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1));
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        const float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * scale;
        if (shadows && mr->castShadows && mat->shader != "ring" && lightFrustum.Visible(centre, radius)) {
            Batch& c = casters[mesh];
            if (c.instances.empty()) c.owner = mr->mesh.shared();
            c.mesh = mesh;
            c.instances.push_back(inst);
        }
        if (!frustum.Visible(centre, radius)) continue;
        Batch& b = batches[{mesh, mat}];
        if (b.instances.empty()) {
            b.mesh = mesh;
            b.material = mat;
            b.transparent = mat->color.a < 0.999f;
            b.depth = 1e30f;
            b.owner = mr->mesh.shared();
            r.Upload(*mesh, b.owner);
        }
        b.depth = std::min(b.depth, glm::dot(centre - cameraPos, cameraForward));
        b.instances.push_back(inst);
        ++r.stats.objectsDrawn;
    }

    // Particles: lit cubes or camera-facing quads, one batch per kind.
    Batch cubes, quads;
    cubes.mesh = r.cube.get();
    cubes.material = &r.particleLit;
    quads.mesh = r.quad.get();
    quads.material = &r.particleUnlit;
    const Quat cameraRot = camera->transform().rotation();
    for (ParticleBurst* pb : RenderRegistry::Live<ParticleBurst>(scene)) {
        const bool cube = pb->shape == ParticleBurst::Shape::Cube;
        for (const ParticleBurst::Particle& p : pb->particles()) {
            const float s = pb->SizeOf(p);
            const Vec3 at = pb->WorldPosition(p);
            if (s <= 0 || !frustum.Visible(at, s)) continue;
            const Quat rot = cube ? glm::angleAxis(p.spin * math::kDeg2Rad, glm::normalize(Vec3(1, 1, 0.3f))) : cameraRot;
            const Mat4 m = glm::translate(Mat4(1), at) * glm::mat4_cast(rot) * glm::scale(Mat4(1), Vec3(s));
            (cube ? cubes : quads).instances.push_back(MakeInstance(m, pb->ColorOf(p)));
            ++r.stats.objectsDrawn;
        }
    }
    r.Upload(*r.cube, r.cube);
    r.Upload(*r.quad, r.quad);

    // Transparent batches go far to near, and each one's instances likewise.
    const auto depthOf = [&](const Instance& i) {
        return glm::dot(Vec3(i.model[12], i.model[13], i.model[14]) - cameraPos, cameraForward);
    };
    for (auto& [key, b] : batches)
        if (b.transparent)
            std::sort(b.instances.begin(), b.instances.end(),
                      [&](const Instance& x, const Instance& y) { return depthOf(x) > depthOf(y); });

    // Stage every instance once; the passes below point into the buffer.
    struct Staged {
        const Batch* batch;
        size_t first;
    };
    std::vector<Staged> casterDraws, opaque, transparent;
    for (auto& [mesh, c] : casters) {
        r.Upload(*mesh, c.owner);
        casterDraws.push_back({&c, r.Stage(c.instances)});
    }
    for (auto& [key, b] : batches) (b.transparent ? transparent : opaque).push_back({&b, r.Stage(b.instances)});
    std::sort(transparent.begin(), transparent.end(),
              [](const Staged& a, const Staged& b) { return a.batch->depth > b.batch->depth; });
    Staged cubeDraw{&cubes, r.Stage(cubes.instances)}, quadDraw{&quads, r.Stage(quads.instances)};
    r.UploadInstances();

    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);  // thin and open meshes cast too
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(r.depth.id);
        glUniformMatrix4fv(r.depth.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        for (const Staged& s : casterDraws) {
            r.DrawInstanced(r.meshes[s.batch->mesh], s.first, s.batch->instances.size());
            ++r.stats.shadowDrawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Triangles wind counter-clockwise about their outward normal in world axes; the world is
    // left-handed on screen, so front faces appear clockwise.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowTexture);

    const Program* bound = nullptr;
    const auto use = [&](const Program& p) {
        if (bound == &p) return;
        bound = &p;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform1i(p.tex, 0);
        glUniform1i(p.shadowMap, 1);
        glUniform1f(p.shadowOn, shadows ? 1.0f : 0.0f);
        glUniform1f(p.shadowStrength, std::clamp(sun.shadowStrength, 0.0f, 1.0f));
        glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3f(p.ambient, sun.ambient.r, sun.ambient.g, sun.ambient.b);
        glUniform3fv(p.cameraPos, 1, glm::value_ptr(cameraPos));
    };
    const auto draw = [&](const Staged& s) {
        const Batch& b = *s.batch;
        if (b.instances.empty()) return;
        const Material& m = *b.material;
        const Program& p = r.ProgramFor(m);
        use(p);
        glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform4f(p.texTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        glUniform1f(p.arc, m.GetFloat("_Arc2", 360));
        glUniform1f(p.inner, m.GetFloat("_Inner", 0.8f));
        // The ring fills the mesh's flat extent, whichever flat mesh carries it.
        glUniform1f(p.outer, std::max({b.mesh->boundsMax.x, b.mesh->boundsMax.z, 1e-4f}));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, r.TextureFor(m));
        // Flat meshes (planes, rings) are seen from both sides.
        const bool flat = b.mesh->boundsMax.y - b.mesh->boundsMin.y < 1e-5f;
        if (flat) glDisable(GL_CULL_FACE);
        r.DrawInstanced(r.meshes[b.mesh], s.first, b.instances.size());
        if (flat) glEnable(GL_CULL_FACE);
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Staged& s : opaque) draw(s);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Staged& s : transparent) draw(s);
    draw(cubeDraw);
    glDisable(GL_CULL_FACE);
    draw(quadDraw);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    if (scene.engine().time().frameCount() % 600 == 0) r.Collect();
}
