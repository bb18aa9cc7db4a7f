// LED display: a matrix of round LEDs, each lit by a slowly moving plasma.
// One LED every PITCH_ROWS-th of the height (12 px at 720 lines). The pattern is evaluated
// once per LED, at its centre, so each dot has one colour. Between the dots alpha is 0 and the
// background shows through. Cost per fragment: four sin() and one vec3 cos(), no loops, no
// texture reads.
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif

uniform float time;
uniform vec2 resolution;
uniform vec2 mouse;

const float PITCH_ROWS = 60.0;
const float TAU = 6.2831853;

void main() {
  float pitch = max(resolution.y / PITCH_ROWS, 4.0);
  vec2 centre = (floor(gl_FragCoord.xy / pitch) + 0.5) * pitch;
  float d = length(gl_FragCoord.xy - centre);  // pixels from this LED's centre

  // Plasma at the LED centre, in height units around the middle of the display. The time is
  // wrapped so that sin() keeps its precision on long runs.
  vec2 p = (centre - 0.5 * resolution) / resolution.y;
  float t = mod(time, 100.0 * TAU);
  float v = sin(p.x * 7.0 + t) + sin(p.y * 6.0 - 0.8 * t) + sin((p.x + p.y) * 5.0 + 0.6 * t) +
            sin(length(p) * 9.0 - 1.3 * t);
  vec3 hue = 0.5 + 0.5 * cos(TAU * (v * 0.18 + t * 0.03 + vec3(0.0, 0.33, 0.67)));
  hue = min(pow(hue, vec3(1.4)) * 1.25, 1.0);  // deeper, more saturated colours

  // LEDs near the pointer light up a little more.
  float nearMouse = 1.0 - smoothstep(0.0, 0.3 * resolution.y, length(centre - mouse));
  float level = max(0.3 + 0.7 * smoothstep(-2.0, 2.0, v), 0.5 * nearMouse);
  vec3 lit = hue * (0.2 + level);

  // Lens, housing and a soft anti-aliased edge of about 1.5 px.
  float aa = 0.75;
  float lensRadius = 0.34 * pitch;
  float housingRadius = 0.41 * pitch;
  float lens = 1.0 - smoothstep(lensRadius - aa, lensRadius + aa, d);
  float housing = 1.0 - smoothstep(housingRadius - aa, housingRadius + aa, d);
  float hotspot = 1.0 - smoothstep(0.0, 0.75 * lensRadius, d);

  vec3 led = lit * (0.85 + 0.6 * hotspot) + vec3(0.35 * hotspot * level);
  vec3 glowOnHousing = vec3(0.04) + lit * 0.45;
  gl_FragColor = vec4(mix(glowOnHousing, led, lens), housing);
}
