// The menu movies' vertices, which the player has already transformed into the movie's space.

precision highp float;

uniform mat4 WorldViewProjectionMatrix;

attribute vec4 Position;
attribute vec4 Color0;
attribute vec2 TexCoord0;

varying lowp vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    gl_Position = WorldViewProjectionMatrix * Position;
    vColor = Color0;
    vTexCoord0 = TexCoord0;
}
