// Surfaces that take no light. The defines are those of Unlit.frag.

precision highp float;

uniform mat4 WorldViewProjectionMatrix;
uniform float PointSize;

attribute vec4 Position;

#ifdef VERTEX_COLOR
attribute vec4 Color0;
varying lowp vec4 vColor;
#endif

#ifdef TEXTURE
attribute vec2 TexCoord0;
varying vec2 vTexCoord0;
#endif

#ifdef SECOND_TEXTURE
attribute vec2 TexCoord1;
varying vec2 vTexCoord1;
#endif

void main() {
    gl_Position = WorldViewProjectionMatrix * Position;
#ifdef VERTEX_COLOR
    vColor = Color0;
#endif
#ifdef TEXTURE
    vTexCoord0 = TexCoord0;
#else
    gl_PointSize = PointSize;
#endif
#ifdef SECOND_TEXTURE
    vTexCoord1 = TexCoord1;
#endif
}
