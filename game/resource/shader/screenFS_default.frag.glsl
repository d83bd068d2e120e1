#version 330 core
in vec2 vTexCoord;

uniform sampler2D screenTexture;

out vec4 fragColor;

// Opaque, so that blending left on leaves the image as it is.
void main()
{
    fragColor = vec4(texture(screenTexture, vTexCoord).rgb, 1.0);
}
