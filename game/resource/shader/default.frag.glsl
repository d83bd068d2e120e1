#version 330 core
in vec2 vTexCoord;

uniform sampler2D spriteTexture;
uniform vec4 tintColor;

out vec4 fragColor;

void main()
{
    fragColor = texture(spriteTexture, vTexCoord) * tintColor;
}
