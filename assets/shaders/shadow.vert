#version 300 es
// The shadow pass needs positions only; indices and textures as in mesh.vert.
precision highp float;
precision highp int;
uniform highp sampler2D uVertices;
uniform highp sampler2D uInstances;
uniform int uVertexBits;
uniform int uInstanceBase;
uniform mat4 uViewProj;

// Both textures have rows of 2048 texels.
vec4 Texel(highp sampler2D s, int i) { return texelFetch(s, ivec2(i & 2047, i >> 11), 0); }

void main() {
    int id = gl_VertexID;
    int at = (uInstanceBase + (id >> uVertexBits)) * 6;
    mat4 model = mat4(Texel(uInstances, at), Texel(uInstances, at + 1), Texel(uInstances, at + 2),
                      Texel(uInstances, at + 3));
    int vertex = (int(Texel(uInstances, at + 5).x) + (id & ((1 << uVertexBits) - 1))) * 3;
    gl_Position = uViewProj * (model * vec4(Texel(uVertices, vertex).xyz, 1.0));
}
