#version 330 core
in vec2 vTexCoord;

uniform sampler2D spriteTexture;
#ifdef INSTANCED
flat in vec4 vTint;
#define tintColor vTint
#else
uniform vec4 tintColor;
#endif

out vec4 fragColor;

void main()
{
    fragColor = texture(spriteTexture, vTexCoord) * tintColor;
}
