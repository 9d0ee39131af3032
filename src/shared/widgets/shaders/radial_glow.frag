#version 440
// An elliptic light filling the item: `color` at the centre, fading linearly
// to nothing at `reach` (0..1) of the way to the item's edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    float reach;
};

void main() {
    float t = length((qt_TexCoord0 - vec2(0.5)) * 2.0);
    float a = 1.0 - clamp(t / max(reach, 0.001), 0.0, 1.0);
    fragColor = vec4(color.rgb * color.a, color.a) * a * qt_Opacity;
}
