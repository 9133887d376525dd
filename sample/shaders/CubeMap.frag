#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform samplerCube Sampler0;

varying vec3 vDirection;

void main() {
    gl_FragColor = textureCube(Sampler0, vDirection);
}
