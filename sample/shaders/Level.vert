// The ground, the walls and the rocks of the levels: colours shaded when the level was built, and, with FOG, the
// distance that the fog is measured by.

precision highp float;

uniform mat4 WorldViewProjectionMatrix;

attribute vec4 Position;
attribute vec4 Color0;
varying lowp vec4 vColor;

#ifdef FOG
varying float vDepth;
#endif

void main() {
    gl_Position = WorldViewProjectionMatrix * Position;
    vColor = Color0;
#ifdef FOG
    vDepth = gl_Position.w;
#endif
}
