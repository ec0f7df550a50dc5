#version 300 es
// A batch binds up to 8 textures; each triangle names the one it reads.
precision mediump float;
uniform sampler2D uTextures[8];
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
out vec4 fragColor;

vec4 Sample() {
    // Sampler arrays take constant indices only.
    switch (vSlot) {
        case 0: return texture(uTextures[0], vUv);
        case 1: return texture(uTextures[1], vUv);
        case 2: return texture(uTextures[2], vUv);
        case 3: return texture(uTextures[3], vUv);
        case 4: return texture(uTextures[4], vUv);
        case 5: return texture(uTextures[5], vUv);
        case 6: return texture(uTextures[6], vUv);
        default: return texture(uTextures[7], vUv);
    }
}

void main() {
    fragColor = Sample() * vColor;
}
