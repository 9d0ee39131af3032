#version 440
// `source` cut to the largest circle of the item, with a one-pixel soft edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 p = (qt_TexCoord0 - vec2(0.5)) * itemSize;
    float radius = 0.5 * min(itemSize.x, itemSize.y);
    float a = clamp(radius - length(p) + 0.5, 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * a * qt_Opacity;
}
