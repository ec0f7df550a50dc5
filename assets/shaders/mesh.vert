#version 300 es
// Meshes are drawn without vertex attributes: each index carries an instance (high bits) and a
// vertex of that instance's mesh (low bits), and both are read from float textures. Meshes of
// one material then go out in one draw, whatever their number.
precision highp float;
precision highp int;
uniform highp sampler2D uVertices;   // three texels a vertex: position + normal.x, normal.yz + uv, colour
uniform highp sampler2D uInstances;  // nine texels an instance: model columns, tint, mesh base + bounds max, motion
uniform int uVertexBits;
uniform int uInstanceBase;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uTexTransform;
uniform float uTime;  // game time, for decorative motion
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
out vec3 vLocal;
flat out vec3 vMeshMax;

// Both textures have rows of 2048 texels.
vec4 Texel(highp sampler2D s, int i) { return texelFetch(s, ivec2(i & 2047, i >> 11), 0); }

vec4 Turn(vec3 axis, float angle) { return vec4(axis * sin(angle * 0.5), cos(angle * 0.5)); }
vec4 Mul(vec4 a, vec4 b) { return vec4(a.w * b.xyz + b.w * a.xyz + cross(a.xyz, b.xyz), a.w * b.w - dot(a.xyz, b.xyz)); }
vec3 Rotate(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }

// Decorative motion (platform/render/Motion.h): the world-space turn about the pivot at uTime.
// m0: pivot and kind, m1: the pivot's rotation, m2: the numbers of the kind.
vec4 MotionTurn(vec4 m0, vec4 m1, vec4 m2) {
    if (m0.w < 1.5) {
        vec4 own = Mul(Turn(vec3(0.0, 1.0, 0.0), m2.z * sin(uTime * m2.w)), Turn(vec3(1.0, 0.0, 0.0), m2.x * sin(uTime * m2.y)));
        return Mul(Mul(m1, own), vec4(-m1.xyz, m1.w));
    }
    return Turn(vec3(0.0, 1.0, 0.0), m2.x * uTime + m2.y);
}

void main() {
    int id = gl_VertexID;
    int instance = uInstanceBase + (id >> uVertexBits);
    int at = instance * 9;
    mat4 model = mat4(Texel(uInstances, at), Texel(uInstances, at + 1), Texel(uInstances, at + 2),
                      Texel(uInstances, at + 3));
    vec4 aTint = Texel(uInstances, at + 4);
    vec4 mesh = Texel(uInstances, at + 5);
    int vertex = (int(mesh.x) + (id & ((1 << uVertexBits) - 1))) * 3;
    vec4 t0 = Texel(uVertices, vertex), t1 = Texel(uVertices, vertex + 1);
    vec4 aColor = Texel(uVertices, vertex + 2);
    vec3 aPos = t0.xyz;
    vec3 aNormal = vec3(t0.w, t1.xy);
    vec2 aUv = t1.zw;

    vec4 world = model * vec4(aPos, 1.0);
    // Cofactor matrix: the normal transform that stays right under non-uniform scale.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cof * aNormal * sign(dot(m[0], cof[0]));
    vec4 m0 = Texel(uInstances, at + 6);
    if (m0.w > 0.5) {
        vec4 q = MotionTurn(m0, Texel(uInstances, at + 7), Texel(uInstances, at + 8));
        world.xyz = m0.xyz + Rotate(q, world.xyz - m0.xyz);
        vNormal = Rotate(q, vNormal);
    }
    vWorld = world.xyz;
    vUv = aUv * uTexTransform.xy + uTexTransform.zw;
    vColor = aColor * aTint;
    vShadowPos = uLightViewProj * world;
    vLocal = aPos;
    vMeshMax = mesh.yzw;
    gl_Position = uViewProj * world;
}
