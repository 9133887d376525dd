// Fades between two pictures. Positions are in clip space already.

precision highp float;

attribute vec4 Position;
attribute vec2 TexCoord0;

varying vec2 vTexCoord0;

void main() {
    gl_Position = Position;
    vTexCoord0 = TexCoord0;
}
