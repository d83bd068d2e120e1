#version 330 core
// Meshes: position at 0, texture coordinate at 2.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;

#ifdef INSTANCED
// Drawn many sprites to a call: each sprite's matrices and tint come with its instance.
layout(location = 5) in mat4 model;
layout(location = 9) in mat4 uvMatrix;
layout(location = 13) in vec4 instanceTint;
flat out vec4 vTint;
#else
uniform mat4 model;
uniform mat4 uvMatrix;
#endif
uniform mat4 view;
uniform mat4 projection;

out vec2 vTexCoord;

void main()
{
    vTexCoord = (uvMatrix * vec4(aTexCoord, 0.0, 1.0)).xy;
    gl_Position = projection * view * model * vec4(aPosition, 1.0);
#ifdef INSTANCED
    vTint = instanceTint;
#endif
}
