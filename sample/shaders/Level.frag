// See Level.vert. The fog thickens linearly from FogStartEnd.x to FogStartEnd.y, towards FogColor.

#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

varying lowp vec4 vColor;

#ifdef FOG
uniform vec4 FogColor;
uniform vec2 FogStartEnd;
varying float vDepth;
#endif

void main() {
    vec4 color = vColor;
#ifdef FOG
    float fog = clamp((vDepth - FogStartEnd.x) / (FogStartEnd.y - FogStartEnd.x), 0.0, 1.0);
    color.rgb = mix(color.rgb, FogColor.rgb, fog);
#endif
    gl_FragColor = color;
}
