#version 300 es
// The shadow pass needs positions only; indices and textures as in mesh.vert.
precision highp float;
precision highp int;
uniform highp sampler2D uVertices;
uniform highp sampler2D uInstances;
uniform int uVertexBits;
uniform int uInstanceBase;
uniform mat4 uViewProj;
uniform float uTime;

// Both textures have rows of 2048 texels.
vec4 Texel(highp sampler2D s, int i) { return texelFetch(s, ivec2(i & 2047, i >> 11), 0); }

vec4 Turn(vec3 axis, float angle) { return vec4(axis * sin(angle * 0.5), cos(angle * 0.5)); }
vec4 Mul(vec4 a, vec4 b) { return vec4(a.w * b.xyz + b.w * a.xyz + cross(a.xyz, b.xyz), a.w * b.w - dot(a.xyz, b.xyz)); }
vec3 Rotate(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }

// As in mesh.vert.
vec4 MotionTurn(vec4 m0, vec4 m1, vec4 m2) {
    if (m0.w < 1.5) {
        vec4 own = Mul(Turn(vec3(0.0, 1.0, 0.0), m2.z * sin(uTime * m2.w)), Turn(vec3(1.0, 0.0, 0.0), m2.x * sin(uTime * m2.y)));
        return Mul(Mul(m1, own), vec4(-m1.xyz, m1.w));
    }
    return Turn(vec3(0.0, 1.0, 0.0), m2.x * uTime + m2.y);
}

void main() {
    int id = gl_VertexID;
    int at = (uInstanceBase + (id >> uVertexBits)) * 9;
    mat4 model = mat4(Texel(uInstances, at), Texel(uInstances, at + 1), Texel(uInstances, at + 2),
                      Texel(uInstances, at + 3));
    int vertex = (int(Texel(uInstances, at + 5).x) + (id & ((1 << uVertexBits) - 1))) * 3;
    vec4 world = model * vec4(Texel(uVertices, vertex).xyz, 1.0);
    vec4 m0 = Texel(uInstances, at + 6);
    if (m0.w > 0.5) world.xyz = m0.xyz + Rotate(MotionTurn(m0, Texel(uInstances, at + 7), Texel(uInstances, at + 8)), world.xyz - m0.xyz);
    gl_Position = uViewProj * world;
}
