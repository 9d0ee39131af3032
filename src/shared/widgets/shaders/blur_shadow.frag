#version 440
// One pass of a separable Gaussian blur of the source's coverage, painted in
// `color`: run along x with a white colour, then along y with the shadow's.
// Taps reach `reach` texels each way (at most 32, the loop's fixed bound).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 texelStep;
    float deviation;
    float reach;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    float sum = 0.0;
    float weights = 0.0;
    for (int i = -32; i <= 32; ++i) {
        float x = float(i);
        if (abs(x) > reach)
            continue;
        float w = deviation > 0.0 ? exp(-0.5 * x * x / (deviation * deviation)) : 1.0;
        sum += w * texture(source, qt_TexCoord0 + texelStep * x).a;
        weights += w;
    }
    float a = sum / max(weights, 0.0001);
    fragColor = vec4(color.rgb * color.a, color.a) * a * qt_Opacity;
}
