/*
 * Builds the four corners of a triangle strip over the picture and feeds each of the three
 * attributes that the linked program declares. locate() sets the clip positions and texture
 * coordinates once per program, mapTexcoords() can then replace the texture coordinates, and
 * draw() fills the pixel positions from the size on every call.
 */
#include "ScreenQuad.h"

namespace {

// The corners as a triangle strip, in clip space: bottom left, bottom right, top left, top right.
const float kCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

}  // namespace

void ScreenQuad::locate(GLuint program, bool yDown) {
  position = glGetAttribLocation(program, "position");
  clipPosition = glGetAttribLocation(program, "a_position");
  texcoord = glGetAttribLocation(program, "a_texcoord");
  for (int corner = 0; corner < 4; corner++) {
    const float x = kCorners[corner][0], y = kCorners[corner][1];
    const float clip[4] = {x, y, 0, 1};
    for (int i = 0; i < 4; i++) clipPositions[corner * 4 + i] = clip[i];
    texcoords[corner * 2] = x * 0.5f + 0.5f;
    // When y grows downward, the top corners (y = 1) get t = 0; the top left corner (-1, 1) gets
    // (0, 0) instead of (0, 1).
    texcoords[corner * 2 + 1] = yDown ? 0.5f - y * 0.5f : y * 0.5f + 0.5f;
  }
}

void ScreenQuad::mapTexcoords(const CanvasView::Mapping& units) {
  for (int corner = 0; corner < 4; corner++) {
    const double unitX = kCorners[corner][0] * 0.5 + 0.5, unitY = kCorners[corner][1] * 0.5 + 0.5;
    // Each corner's 0..1 position is mapped through origin + scale; with an origin of 0.25 and a
    // scale of 0.5, the coordinates run from 0.25 to 0.75.
    texcoords[corner * 2] = static_cast<float>(units.originX + units.scaleX * unitX);
    texcoords[corner * 2 + 1] = static_cast<float>(units.originY + units.scaleY * unitY);
  }
}

void ScreenQuad::draw(float width, float height) {
  // The renderer's pixels have y growing downward from the top left corner.
  for (int corner = 0; corner < 4; corner++) {
    positions[corner * 3] = (kCorners[corner][0] * 0.5f + 0.5f) * width;
    // The top corners (y = 1) land on pixel row 0 and the bottom corners on `height`.
    positions[corner * 3 + 1] = (0.5f - kCorners[corner][1] * 0.5f) * height;
  }
  struct Attribute {
    GLint location;
    GLint size;
    const float* values;
  };
  const Attribute attributes[] = {
      {position, 3, positions}, {clipPosition, 4, clipPositions}, {texcoord, 2, texcoords}};
  for (const Attribute& attribute : attributes) {
    if (attribute.location < 0) continue;
    // Client-side arrays with stride 0, read straight from this object's own arrays.
    glVertexAttribPointer(static_cast<GLuint>(attribute.location), attribute.size, GL_FLOAT,
                          GL_FALSE, 0, attribute.values);
    glEnableVertexAttribArray(static_cast<GLuint>(attribute.location));
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // The arrays are disabled again so that later draws do not read them.
  for (const Attribute& attribute : attributes) {
    if (attribute.location >= 0)
      glDisableVertexAttribArray(static_cast<GLuint>(attribute.location));
  }
}
