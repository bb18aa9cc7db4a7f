// LED display: the rectangle passes straight through the renderer's matrices.
attribute vec4 position;
uniform mat4 modelViewMatrix;
uniform mat4 projectionMatrix;

void main() {
  gl_Position = projectionMatrix * modelViewMatrix * position;
}
