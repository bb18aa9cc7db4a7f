// ofTextureData: the description of one GL texture held by an ofTexture: its GL name and
// formats, and the geometry mapping image pixels to texture coordinates. Textures are allocated
// at power-of-two sizes, so the image occupies the lower-left width x height corner and ends at
// the coordinates (maxS, maxT). A plain record, copied whole.
#pragma once

#include <GLES2/gl2.h>

#include "ofConstants.h"

struct ofTextureData {
  GLuint textureId = 0;
  GLenum textureTarget = GL_TEXTURE_2D;
  GLint glInternalFormat = GL_RGB;
  GLenum glFormat = GL_RGB;
  GLenum glType = GL_UNSIGNED_BYTE;

  float maxS = 0;  // used width / allocated width
  float maxT = 0;  // used height / allocated height
  float allocWidth = 0;
  float allocHeight = 0;
  float width = 0;  // image size in pixels
  float height = 0;

  bool flipTexture = false;  // draw upside down (screen grabs arrive bottom row first)
  ofTexCompression compressionType = OF_COMPRESS_NONE;
  bool allocated = false;
  bool externalTextureId = false;  // the name belongs to someone else and is never deleted
};
