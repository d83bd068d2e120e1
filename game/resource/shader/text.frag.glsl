#version 330 core
in vec2 vTexCoord;

// Glyph coverage in the red channel.
uniform sampler2D glyph;
uniform vec4 textColor;

out vec4 fragColor;

void main()
{
    fragColor = vec4(textColor.rgb, textColor.a * texture(glyph, vTexCoord).r);
}
