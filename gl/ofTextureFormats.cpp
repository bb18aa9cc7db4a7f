// ofTextureFormats: the pixel-layout to GL-format tables of textures.
#include "ofTextureFormats.h"

#include "ofLog.h"

// Only 3 and 4 channels get colour formats; every other count falls to the one-channel
// GL_LUMINANCE.
static GLint internalFormatForChannels(int channels) {
  switch (channels) {
    case 3:
      return GL_RGB;
    case 4:
      return GL_RGBA;
    default:
      return GL_LUMINANCE;
  }
}

GLint ofGetGlInternalFormat(const ofPixels_<unsigned char>& pixels) {
  return internalFormatForChannels(pixels.getNumChannels());
}

GLint ofGetGlInternalFormat(const ofPixels_<unsigned short>& pixels) {
  // Logged on every call; the format returned is the 8-bit one for the same channel count.
  ofLogWarning() << "16bit textures not supported in GLES";
  return internalFormatForChannels(pixels.getNumChannels());
}

GLint ofGetGlInternalFormat(const ofPixels_<float>& pixels) {
  ofLogWarning() << "float textures not supported in GLES";
  return internalFormatForChannels(pixels.getNumChannels());
}

std::string ofGetGlInternalFormatName(int glInternalFormat) {
  switch (glInternalFormat) {
    case GL_RGB:
      return "GL_RGB";
    case GL_RGBA:
      return "GL_RGBA";
    case GL_LUMINANCE:
      return "GL_LUMINANCE";
    case GL_LUMINANCE_ALPHA:
      return "GL_LUMINANCE_ALPHA";
    default:
      return "unknown glInternalFormat";
  }
}

// Known formats pass silently; any other value is logged and still copied through, since GLES2
// requires the upload format to equal the internal format.
void ofGetGlFormatAndType(GLint glInternalFormat, GLenum& glFormat, GLenum& glType) {
  switch (glInternalFormat) {
    case GL_RGB:
    case GL_RGBA:
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
      break;
    default:
      ofLogError() << "ofGetGlFormatAndType(): glInternalFormat not recognized returning glFormat "
                      "as glInternalFormat";
  }
  glFormat = glInternalFormat;
  glType = GL_UNSIGNED_BYTE;
}

// Example: 4-channel pixels give GL_RGBA as both internal and upload format; the type, always
// GL_UNSIGNED_BYTE, is dropped.
GLenum ofGetGlFormat(const ofPixels_<unsigned char>& pixels) {
  GLenum glFormat = 0, glType = 0;
  ofGetGlFormatAndType(ofGetGlInternalFormat(pixels), glFormat, glType);
  return glFormat;
}

// GL_LUMINANCE_ALPHA has no image type in this table and comes back as OF_IMAGE_UNDEFINED.
ofImageType ofGetImageTypeFromGLType(int glFormat) {
  switch (glFormat) {
    case GL_LUMINANCE:
      return OF_IMAGE_GRAYSCALE;
    case GL_RGB:
      return OF_IMAGE_COLOR;
    case GL_RGBA:
      return OF_IMAGE_COLOR_ALPHA;
    default:
      return OF_IMAGE_UNDEFINED;
  }
}
