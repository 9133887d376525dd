// The old-photograph look of the memories: the picture's brightness, tinted brown. Used with Unlit.vert and the
// defines VERTEX_COLOR and TEXTURE.

#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

varying lowp vec4 vColor;
uniform sampler2D Sampler0;
varying vec2 vTexCoord0;

const vec3 Luminance = vec3(0.299, 0.587, 0.114);
const vec3 Brown = vec3(1.08, 0.86, 0.62);

void main() {
    vec3 color = texture2D(Sampler0, vTexCoord0).rgb;
    float grey = dot(color, Luminance);
    gl_FragColor = vec4(clamp(grey * Brown, 0.0, 1.0), 1.0) * vColor;
}
