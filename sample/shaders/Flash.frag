// The vertex colour times (texel + DiffuseColor). An alpha texture samples as (0, 0, 0, a), so the player draws it with
// DiffuseColor (1, 1, 1, 0) to show the vertex colour under the texture's coverage, and any other texture with
// (0, 0, 0, 0) to show the texture tinted by the vertex colour.

#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform sampler2D Sampler0;
uniform vec4 DiffuseColor;

varying lowp vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    gl_FragColor = vColor * (texture2D(Sampler0, vTexCoord0) + DiffuseColor);
}
