#version 330 core
in vec2 vTexCoord;

uniform sampler2D screenTexture;

out vec4 fragColor;

const float offset = 1.0 / 300.0;
const float kernel[9] = float[](1.0 / 16.0, 1.0 / 8.0, 1.0 / 16.0,
                                1.0 / 8.0,  1.0 / 4.0, 1.0 / 8.0,
                                1.0 / 16.0, 1.0 / 8.0, 1.0 / 16.0);

void main()
{
    vec3 colour = vec3(0.0);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            vec2 shift = vec2(float(column - 1) * offset, float(1 - row) * offset);
            colour += kernel[row * 3 + column] * texture(screenTexture, vTexCoord + shift).rgb;
        }
    }
    fragColor = vec4(colour, 1.0);
}
