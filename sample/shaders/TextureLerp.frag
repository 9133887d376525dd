#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform sampler2D Sampler0;
uniform sampler2D Sampler1;
uniform float Factor;

varying vec2 vTexCoord0;

void main() {
    gl_FragColor = mix(texture2D(Sampler0, vTexCoord0), texture2D(Sampler1, vTexCoord0), Factor);
}
