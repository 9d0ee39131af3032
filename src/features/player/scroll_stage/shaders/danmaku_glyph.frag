#version 440

// A comment's glyph: the fill's coverage (red) in the comment's colour over
// the outline's coverage (green) in black, as the text is painted over its
// outline. The colour comes straight (not premultiplied) from the vertex; a
// fill drawn again over a neighbour's outline leaves its own outline out.
layout(location = 0) in vec2 glyphCoord;
layout(location = 1) in vec4 textColor;
layout(location = 2) in float outlineShown;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

layout(binding = 1) uniform sampler2D glyphs;

void main()
{
    vec4 cell = texture(glyphs, glyphCoord);
    float fill = cell.r * textColor.a;
    fragColor = vec4(textColor.rgb * fill, fill + (1.0 - fill) * cell.g * outlineShown) * qt_Opacity;
}
