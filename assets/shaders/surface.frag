#version 300 es
// What every mesh shader's fragment stage shares: the inputs, the material's colour and
// texture, the sun and its shadow map. A shader's own file follows with its main().
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
in vec3 vLocal;
flat in vec3 vMeshMax;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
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
