void main() {
    fragColor = texture(uTex, vUv) * uColor * vColor;
}
