// Shows a cube map on a mesh, as seen from the mesh's origin.

precision highp float;

uniform mat4 WorldViewProjectionMatrix;

attribute vec4 Position;

varying vec3 vDirection;

void main() {
    gl_Position = WorldViewProjectionMatrix * Position;
    vDirection = Position.xyz;
}
