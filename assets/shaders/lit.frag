void main() {
    vec4 albedo = texture(uTex, vUv) * uColor * vColor;
    vec3 n = normalize(vNormal);
    fragColor = vec4(albedo.rgb * Lighting(n), albedo.a);
}
