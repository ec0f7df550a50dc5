#include "platform/render/internal/FrameList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/internal/ParticleBurst.h"
#include "platform/render/internal/RenderRegistry.h"
#include "platform/render/internal/Shader.h"

size_t FrameDraw::instanceCount() const {
    size_t n = 0;
    for (const MeshRun& r : runs) n += r.count;
    return n;
}

namespace {

DrawInstance MakeInstance(const Mat4& m, const Color& tint = {}) {
    DrawInstance i{};
    std::copy(glm::value_ptr(m), glm::value_ptr(m) + 16, i.model);
    i.tint[0] = tint.r;
    i.tint[1] = tint.g;
    i.tint[2] = tint.b;
    i.tint[3] = tint.a;
    return i;
}

// A renderer's motion into its instance; false when it has none (or its pivot is gone).
bool SetMotion(DrawInstance& i, const Motion& m) {
    const Transform* pivot = m.pivot.get();
    if (m.kind == Motion::Kind::None || !pivot) return false;
    const Vec3 at = pivot->position();
    const Quat q = pivot->rotation();
    const bool sway = m.kind == Motion::Kind::Sway;
    const float values[12] = {at.x, at.y, at.z, sway ? 1.0f : 2.0f, q.x, q.y, q.z, q.w,
                              sway ? m.ampX * math::kDeg2Rad : m.degreesPerSecond * math::kDeg2Rad,
                              sway ? m.rateX : m.phase * math::kDeg2Rad, sway ? m.ampY * math::kDeg2Rad : 0.0f,
                              sway ? m.rateY : 0.0f};
    std::copy(values, values + 12, i.motion);
    return true;
}

// Planes of a view volume, for skipping objects entirely outside it.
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

// Instances of one mesh under one material, before grouping into draws.
struct Batch {
    std::shared_ptr<const Mesh> mesh;
    const Material* material = nullptr;
    bool twoSided = false;
    std::vector<DrawInstance> instances;
    float depth = 0;  // of the nearest instance, for ordering transparent batches
};

bool Flat(const Mesh& m) { return m.boundsMax.y - m.boundsMin.y < 1e-5f; }

// What the frame list draws when a scene gives nothing: the default material, particle looks.
struct Builtins {
    Material defaultMaterial, particleUnlit;
    std::shared_ptr<const Mesh> cube = primitives::Box();
    std::shared_ptr<const Mesh> quad;  // faces -z, for billboards
    Builtins() {
        auto q = std::make_shared<Mesh>();
        const Mat4 faceCamera = glm::scale(glm::rotate(Mat4(1), -math::kPi / 2, Vec3(1, 0, 0)), Vec3(0.1f));
        q->Append(*primitives::Plane(), faceCamera);
        quad = q;
        particleUnlit.shader = "unlit";
    }
};

const Builtins& Looks() {
    static const Builtins b;
    return b;
}

FrameView ViewOf(Scene& scene, const Camera& camera, int width, int height) {
    FrameView v;
    v.camera = true;
    v.sky = camera.background;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    v.viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    v.cameraPos = camera.transform().position();
    v.cameraForward = camera.transform().forward();

    // Sun: the scene's light, or a default one from high up front-left.
    DirectionalLight* light = DirectionalLight::Main(scene);
    DirectionalLight fallback;
    const DirectionalLight& sun = light ? *light : fallback;
    v.lightDir = light ? glm::normalize(light->transform().forward()) : glm::normalize(Vec3(-0.4f, -1.0f, 0.6f));
    v.lightColor = Vec3(sun.color.r, sun.color.g, sun.color.b) * sun.intensity;
    v.ambient = sun.ambient;
    v.shadowStrength = std::clamp(sun.shadowStrength, 0.0f, 1.0f);
    v.shadows = sun.shadows && sun.shadowDistance > 0;
    if (v.shadows) {
        // An orthographic box around the part of the ground the camera looks at.
        const float half = sun.shadowDistance * 0.5f;
        float t = half;
        if (v.cameraForward.y < -0.05f)
            t = std::clamp(-v.cameraPos.y / v.cameraForward.y, 0.0f, sun.shadowDistance);
        const Vec3 focus = v.cameraPos + v.cameraForward * t;
        const Vec3 up = std::fabs(v.lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const float reach = 150;
        Mat4 view = glm::lookAtLH(focus - v.lightDir * reach, focus, up);
        // Snap to whole shadow texels so edges do not crawl as the camera moves.
        const float texel = 2 * half / FrameList::kShadowMapSize;
        const Vec4 origin = view * Vec4(0, 0, 0, 1);
        const Vec2 snapped = glm::floor(Vec2(origin) / texel) * texel;
        view = glm::translate(Mat4(1), Vec3(snapped - Vec2(origin), 0)) * view;
        v.lightViewProj = glm::orthoLH_NO(-half, half, -half, half, 1.0f, reach * 2) * view;
    }
    return v;
}

// Appends a draw of `b`'s instances, or extends the last one when it has the same state.
void Place(FrameList& out, std::vector<FrameDraw>& pass, Batch& b, bool merge) {
    if (b.instances.empty()) return;
    if (!merge || pass.empty() || pass.back().material != b.material || pass.back().twoSided != b.twoSided)
        pass.push_back({b.material, b.twoSided, out.instances.size(), {}});
    FrameDraw& d = pass.back();
    if (!d.runs.empty() && d.runs.back().mesh == b.mesh) d.runs.back().count += b.instances.size();
    else d.runs.push_back({b.mesh, b.instances.size()});
    out.instances.insert(out.instances.end(), b.instances.begin(), b.instances.end());
}

// The renderers of a frame in batches of equal mesh and material, in the order first met, and
// the shadow casters, one batch per mesh.
struct Gathered {
    std::vector<Batch> batches, casters;
};

Gathered GatherRenderers(Scene& scene, FrameList& out, const Frustum& frustum, const Frustum& lightFrustum) {
    const FrameView& v = out.view;
    const Builtins& looks = Looks();
    Assets& assets = scene.engine().assets();

    // Whether a shader lets its draws cast shadows; an unreadable one draws nothing anyway.
    std::unordered_map<std::string, bool> shaderCasts;
    const auto casts = [&](const Material& m) {
        auto it = shaderCasts.find(m.shader);
        if (it != shaderCasts.end()) return it->second;
        bool c = false;
        try {
            c = assets.Get<Shader>(m.shader)->castsShadows;
        } catch (const AssetError&) {
        }
        return shaderCasts[m.shader] = c;
    };

    Gathered g;
    std::map<std::pair<const Mesh*, const Material*>, size_t> batchOf;
    std::unordered_map<const Mesh*, size_t> casterOf;
    for (MeshRenderer* mr : RenderRegistry::Live<MeshRenderer>(scene)) {
        if (!mr->mesh) continue;
        const Mesh* mesh = mr->mesh.get();
        if (mesh->indices.empty()) continue;
        const Material* mat = mr->drawnMaterial();
        if (!mat) mat = &looks.defaultMaterial;
        const Mat4 model = mr->transform().localToWorld();
        DrawInstance inst = MakeInstance(model);
        Vec3 centre = Vec3(model * Vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1));
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * scale;
        if (SetMotion(inst, mr->motion)) {
            // Turned about the pivot, the mesh stays within its reach of it.
            const Vec3 pivot(inst.motion[0], inst.motion[1], inst.motion[2]);
            radius += glm::distance(centre, pivot);
            centre = pivot;
        }
        if (v.shadows && mr->castShadows && mat->castShadows && casts(*mat) && lightFrustum.Visible(centre, radius)) {
            auto [it, fresh] = casterOf.emplace(mesh, g.casters.size());
            if (fresh) g.casters.push_back({mr->mesh.shared(), nullptr, false, {}, 0});
            g.casters[it->second].instances.push_back(inst);
        }
        if (!frustum.Visible(centre, radius)) continue;
        auto [it, fresh] = batchOf.emplace(std::pair{mesh, mat}, g.batches.size());
        if (fresh) g.batches.push_back({mr->mesh.shared(), mat, Flat(*mesh), {}, 1e30f});
        Batch& b = g.batches[it->second];
        b.depth = std::min(b.depth, glm::dot(centre - v.cameraPos, v.cameraForward));
        b.instances.push_back(inst);
        ++out.objectsDrawn;
    }
    return g;
}

// Particles: lit cubes or camera-facing quads, one batch per kind, drawn last and blended.
void GatherParticles(Scene& scene, const Camera& camera, const Frustum& frustum, FrameList& out, Batch& cubes,
                     Batch& quads) {
    const Quat cameraRot = camera.transform().rotation();
    for (ParticleBurst* pb : RenderRegistry::Live<ParticleBurst>(scene)) {
        const bool cube = pb->shape == ParticleBurst::Shape::Cube;
        for (const ParticleBurst::Particle& p : pb->particles()) {
            const float s = pb->SizeOf(p);
            const Vec3 at = pb->WorldPosition(p);
            if (s <= 0 || !frustum.Visible(at, s)) continue;
            const Quat rot = cube ? glm::angleAxis(p.spin * math::kDeg2Rad, glm::normalize(Vec3(1, 1, 0.3f))) : cameraRot;
            const Mat4 m = glm::translate(Mat4(1), at) * glm::mat4_cast(rot) * glm::scale(Mat4(1), Vec3(s));
            (cube ? cubes : quads).instances.push_back(MakeInstance(m, pb->ColorOf(p)));
            ++out.objectsDrawn;
        }
    }
}

// Opaque batches: one draw per state, its meshes in the order first met. The transparent ones
// are left in `transparent`.
void PlaceOpaque(FrameList& out, std::vector<Batch>& batches, std::vector<Batch*>& transparent) {
    std::map<std::pair<const Material*, bool>, size_t> stateOf;  // material, two-sided
    std::vector<std::vector<Batch*>> states;
    for (Batch& b : batches) {
        if (b.material->transparent()) {
            transparent.push_back(&b);
            continue;
        }
        auto [it, fresh] = stateOf.emplace(std::pair{b.material, b.twoSided}, states.size());
        if (fresh) states.emplace_back();
        states[it->second].push_back(&b);
    }
    for (auto& s : states)
        for (Batch* b : s) Place(out, out.opaque, *b, true);
}

// Transparent batches far to near and each one's instances likewise; neighbours of one state
// draw as one.
void PlaceTransparent(FrameList& out, std::vector<Batch*>& transparent) {
    const FrameView& v = out.view;
    const auto depthOf = [&](const DrawInstance& i) {
        return glm::dot(Vec3(i.model[12], i.model[13], i.model[14]) - v.cameraPos, v.cameraForward);
    };
    for (Batch* b : transparent)
        std::stable_sort(b->instances.begin(), b->instances.end(),
                         [&](const DrawInstance& x, const DrawInstance& y) { return depthOf(x) > depthOf(y); });
    std::stable_sort(transparent.begin(), transparent.end(), [](const Batch* a, const Batch* b) { return a->depth > b->depth; });
    for (Batch* b : transparent) Place(out, out.transparent, *b, true);
}

}  // namespace

FrameList BuildFrameList(Scene& scene, int width, int height) {
    FrameList out;
    Camera* camera = Camera::Main(scene);
    if (camera) out.view.sky = camera->background;
    if (!camera || width <= 0 || height <= 0) return out;
    out.view = ViewOf(scene, *camera, width, height);
    out.view.time = static_cast<float>(scene.engine().time().gameTime());
    const Frustum frustum(out.view.viewProj), lightFrustum(out.view.lightViewProj);
    const Builtins& looks = Looks();

    Gathered g = GatherRenderers(scene, out, frustum, lightFrustum);
    Batch cubes{looks.cube, &looks.defaultMaterial, false, {}, 0};
    Batch quads{looks.quad, &looks.particleUnlit, true, {}, 0};
    GatherParticles(scene, *camera, frustum, out, cubes, quads);

    // The shadow pass writes depth only: every caster goes in one draw.
    for (Batch& c : g.casters) Place(out, out.shadow, c, true);
    std::vector<Batch*> transparent;
    PlaceOpaque(out, g.batches, transparent);
    PlaceTransparent(out, transparent);
    Place(out, out.transparent, cubes, false);
    Place(out, out.transparent, quads, false);
    return out;
}
