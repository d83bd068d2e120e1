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
    vec4 colour = texture(spriteTexture, vTexCoord) * tintColor;
    float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(vec3(grey), colour.a);
}
