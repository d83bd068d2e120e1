#version 330 core
uniform vec4 selectColor;

out vec4 fragColor;

void main()
{
    fragColor = selectColor;
}
