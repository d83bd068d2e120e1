#version 330 core
in vec2 vTexCoord;

uniform sampler2D screenTexture;
// Block size in texels; 1 or less (0 included) leaves the image as it is.
uniform float xfactor;
uniform float yfactor;

out vec4 fragColor;

void main()
{
    vec2 size = vec2(textureSize(screenTexture, 0));
    vec2 block = max(vec2(xfactor, yfactor), vec2(1.0));
    // The centre of the first texel of the block that holds this fragment.
    vec2 texel = (floor(floor(vTexCoord * size / block) * block) + 0.5) / size;
    fragColor = vec4(texture(screenTexture, texel).rgb, 1.0);
}
