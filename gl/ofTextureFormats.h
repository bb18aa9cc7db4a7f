// ofTextureFormats: translations between pixel layouts and the GL formats of textures. OpenGL ES
// 2.0 textures hold 8-bit samples only, so 16-bit and float pixels map to the 8-bit formats of
// the same channel count (with a warning).
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "ofConstants.h"
#include "ofPixels.h"

// 3 channels GL_RGB, 4 GL_RGBA, any other count GL_LUMINANCE.
GLint ofGetGlInternalFormat(const ofPixels_<unsigned char>& pixels);
GLint ofGetGlInternalFormat(const ofPixels_<unsigned short>& pixels);
GLint ofGetGlInternalFormat(const ofPixels_<float>& pixels);

// "GL_RGB", "GL_RGBA", "GL_LUMINANCE", "GL_LUMINANCE_ALPHA" or "unknown glInternalFormat".
std::string ofGetGlInternalFormatName(int glInternalFormat);

// The upload format and type for an internal format: the same value and GL_UNSIGNED_BYTE; an
// unknown internal format is logged and passed through.
void ofGetGlFormatAndType(GLint glInternalFormat, GLenum& glFormat, GLenum& glType);

// The upload format matching the pixels' channel count.
GLenum ofGetGlFormat(const ofPixels_<unsigned char>& pixels);

// GL_LUMINANCE greyscale, GL_RGB colour, GL_RGBA colour with alpha, anything else undefined.
ofImageType ofGetImageTypeFromGLType(int glFormat);
