#version 440
// A rounded box of `color` whose edge fades out over `glowRadius` pixels.
// The box is the item inset by `glowRadius` on every side.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 itemSize;
    float glowRadius;
    float cornerRadius;
    float spread;
};

void main() {
    vec2 half_ = itemSize * 0.5;
    vec2 p = qt_TexCoord0 * itemSize - half_;
    vec2 box = max(half_ - vec2(glowRadius), vec2(0.0));
    float r = min(cornerRadius, min(box.x, box.y));
    vec2 q = abs(p) - box + vec2(r);
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
    float t = clamp(1.0 - d / max(glowRadius, 0.001), 0.0, 1.0);
    float a = clamp(t * t * (3.0 - 2.0 * t) * (1.0 + spread), 0.0, 1.0);
    fragColor = vec4(color.rgb * color.a, color.a) * a * qt_Opacity;
}
