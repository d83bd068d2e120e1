#version 330 core
// One glyph corner: window position in xy, texture coordinate in zw.
layout(location = 0) in vec4 aVertex;

uniform mat4 projection;

out vec2 vTexCoord;

void main()
{
    vTexCoord = aVertex.zw;
    gl_Position = projection * vec4(aVertex.xy, 0.0, 1.0);
}
