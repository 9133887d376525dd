// The product of whichever of these are defined:
//
//   VERTEX_COLOR     the mesh's colours
//   MATERIAL_COLOR   DiffuseColor
//   COLOR_FILTER     Color
//   TEXTURE          Sampler0, taken as opaque unless TEXTURE_ALPHA is defined too
//   SECOND_TEXTURE   Sampler1, with coordinates of its own
//   AMBIENT          Ambient's red, green and blue

#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

#ifdef VERTEX_COLOR
varying lowp vec4 vColor;
#endif

#ifdef MATERIAL_COLOR
uniform vec4 DiffuseColor;
#endif

#ifdef COLOR_FILTER
uniform vec4 Color;
#endif

#ifdef TEXTURE
uniform sampler2D Sampler0;
varying vec2 vTexCoord0;
#endif

#ifdef SECOND_TEXTURE
uniform sampler2D Sampler1;
varying vec2 vTexCoord1;
#endif

#ifdef AMBIENT
uniform vec4 Ambient;
#endif

void main() {
    vec4 color = vec4(1.0);
#ifdef TEXTURE
    color = texture2D(Sampler0, vTexCoord0);
#endif
#ifndef TEXTURE_ALPHA
    color.a = 1.0;
#endif
#ifdef SECOND_TEXTURE
    color *= texture2D(Sampler1, vTexCoord1);
#endif
#ifdef VERTEX_COLOR
    color *= vColor;
#endif
#ifdef MATERIAL_COLOR
    color *= DiffuseColor;
#endif
#ifdef COLOR_FILTER
    color *= Color;
#endif
#ifdef AMBIENT
    color.rgb *= Ambient.rgb;
#endif
    gl_FragColor = color;
}
