// A ring as wide as its flat mesh: _Inner is the inner radius over the outer one, and the arc of
// _Arc2 degrees starts at the mesh's forward (+z) side and runs clockwise seen from above.
uniform float _Arc2;
uniform float _Inner;
void main() {
    float r = length(vLocal.xz) / max(max(vMeshMax.x, vMeshMax.z), 1e-4);
    if (r > 1.0 || r < _Inner) discard;
    float angle = degrees(atan(vLocal.x, vLocal.z));
    if (angle < 0.0) angle += 360.0;
    if (angle > _Arc2) discard;
    fragColor = texture(uTex, vUv) * uColor * vColor;
}
