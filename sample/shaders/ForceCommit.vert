// One pixel in the middle of the viewport, whatever the transforms are.

precision highp float;

attribute vec4 Position;

void main() {
    gl_Position = Position;
    gl_PointSize = 1.0;
}
