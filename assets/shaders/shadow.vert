#version 300 es
// The shadow pass needs positions only; indices and textures as in mesh.vert.
precision highp float;
precision highp int;
uniform highp sampler2D uVertices;
uniform highp sampler2D uInstances;
uniform int uVertexBits;
uniform int uInstanceBase;
uniform mat4 uViewProj;

vec4 Texel(highp sampler2D s, int i) {
    int w = textureSize(s, 0).x;
    return texelFetch(s, ivec2(i % w, i / w), 0);
}

void main() {
    int id = gl_VertexID;
    int at = (uInstanceBase + (id >> uVertexBits)) * 6;
    mat4 model = mat4(Texel(uInstances, at), Texel(uInstances, at + 1), Texel(uInstances, at + 2),
                      Texel(uInstances, at + 3));
    int vertex = (int(Texel(uInstances, at + 5).x) + (id & ((1 << uVertexBits) - 1))) * 3;
    gl_Position = uViewProj * (model * vec4(Texel(uVertices, vertex).xyz, 1.0));
}
