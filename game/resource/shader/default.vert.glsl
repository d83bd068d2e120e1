#version 330 core
// Meshes: position at 0, texture coordinate at 2.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform mat4 uvMatrix;

out vec2 vTexCoord;

void main()
{
    vTexCoord = (uvMatrix * vec4(aTexCoord, 0.0, 1.0)).xy;
    gl_Position = projection * view * model * vec4(aPosition, 1.0);
}
