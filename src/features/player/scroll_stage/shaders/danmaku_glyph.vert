#version 440

layout(location = 0) in vec4 vertexCoord;
layout(location = 1) in vec2 textureCoord;
layout(location = 2) in vec4 vertexColor;
layout(location = 3) in vec4 vertexFlags;

layout(location = 0) out vec2 glyphCoord;
layout(location = 1) out vec4 textColor;
layout(location = 2) out float outlineShown;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    glyphCoord = textureCoord;
    textColor = vertexColor;
    outlineShown = 1.0 - vertexFlags.x;
    gl_Position = qt_Matrix * vertexCoord;
}
