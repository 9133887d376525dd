// Reads one texel of the uniform named by SAMPLER: a cube map with CUBE, a 3D texture with VOLUME where the hardware
// has them, and otherwise a 2D texture.

#if defined(VOLUME) && defined(GL_OES_texture_3D)
#extension GL_OES_texture_3D : enable
#define SAMPLER_TYPE sampler3D
#define TEXEL texture3D(SAMPLER, vec3(0.5))
#elif defined(CUBE)
#define SAMPLER_TYPE samplerCube
#define TEXEL textureCube(SAMPLER, vec3(1.0, 0.0, 0.0))
#else
#define SAMPLER_TYPE sampler2D
#define TEXEL texture2D(SAMPLER, vec2(0.5))
#endif

precision mediump float;

uniform lowp SAMPLER_TYPE SAMPLER;

void main() {
    gl_FragColor = TEXEL;
}
