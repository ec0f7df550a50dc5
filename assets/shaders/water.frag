void main() {
    vec4 albedo = texture(uTex, vUv) * uColor * vColor;
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 h = normalize(toEye - uLightDir);
    float shine = pow(max(dot(n, h), 0.0), 48.0) * 0.6;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.25;
    fragColor = vec4(albedo.rgb * Lighting(n) + uLightColor * shine + fresnel, albedo.a);
}
