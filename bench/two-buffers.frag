// The benchmark's two-buffer shader, in glslViewer's form: buffer 0 diffuses its last frame with
// a source that circles, buffer 1 trails buffer 0 (reading its own last frame too), and the main
// pass shows both. Every pass reads a buffer: each frame draws three full-size passes.
#ifdef GL_ES
precision highp float;
#endif

uniform sampler2D u_buffer0;
uniform sampler2D u_buffer1;
uniform vec2 u_resolution;
uniform float u_time;

void main() {
  vec2 st = gl_FragCoord.xy / u_resolution.xy;
  vec2 px = 1.0 / u_resolution.xy;
#if defined(BUFFER_0)
  vec4 around = texture2D(u_buffer0, st + vec2(px.x, 0.0)) + texture2D(u_buffer0, st - vec2(px.x, 0.0)) +
                texture2D(u_buffer0, st + vec2(0.0, px.y)) + texture2D(u_buffer0, st - vec2(0.0, px.y));
  vec2 source = 0.5 + 0.3 * vec2(cos(u_time), sin(u_time));
  float lit = 1.0 - smoothstep(0.02, 0.04, distance(st, source));
  gl_FragColor = vec4(around.rgb * 0.2475 + vec3(lit, lit * 0.5, lit * 0.25), 1.0);
#elif defined(BUFFER_1)
  gl_FragColor = vec4(mix(texture2D(u_buffer1, st).rgb, texture2D(u_buffer0, st).rgb, 0.1), 1.0);
#else
  gl_FragColor = vec4(texture2D(u_buffer0, st).r, texture2D(u_buffer1, st).g, 0.5, 1.0);
#endif
}
