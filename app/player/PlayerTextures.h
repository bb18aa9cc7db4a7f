// PlayerTextures: --texture NAME=FILE. Pictures (PNG, JPEG and the other formats ofImage reads)
// that the user's shader samples through the sampler2D NAME. Read when the program starts, so
// that a missing or broken file is a start-up error; uploaded once there is GL, bound to a
// unit of their own and pointed at by their sampler every frame.
//
// Each picture fills its whole texture, (0, 0) to (1, 1): OpenGL ES 2.0 textures are sized in
// powers of two here, so a picture of another size is stretched to the next one (its own size
// is what the shader is told). Row 0 of the texture is the bottom of the picture for the
// dialects whose y grows upward (Shadertoy, glslViewer), the top for ledglow's own, so that
// uv = fragCoord / resolution shows it upright in each. Shadertoy's textures repeat, the others
// are clamped at their edges. The picture's size reaches the shader as NAMEResolution (vec2 or
// vec3, glslViewer's u_tex0Resolution) and, for Shadertoy's iChannel0..3, as
// iChannelResolution[0..3].
// A sampler the program declares without a picture for it (Shadertoy's channels are always
// declared) reads black, as an empty channel does on Shadertoy, from a unit left empty.
// Limits: kMaxTextures pictures (OpenGL ES 2.0 promises 8 units; one stays empty), files up to
// kMaxFileBytes and kMaxSide pixels a side (and the GPU's largest texture, to which a bigger
// one is scaled down with a warning).
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "ShaderDialect.h"
#include "ofPixels.h"
#include "ofTexture.h"

class PlayerTextures {
 public:
  static constexpr int kMaxTextures = 7;
  static constexpr long kMaxFileBytes = 64L * 1024 * 1024;
  static constexpr int kMaxSide = 8192;

  // Reads the pictures of "NAME=FILE" specs (checked by the command line). False when one cannot
  // be used: `error` says why, naming the file, or is empty when the image reader said it.
  bool read(const std::vector<std::string>& specs, std::string& error);
  bool empty() const { return textures.empty(); }

  // GL thread: uploads the pictures the way up `dialect` wants them (again, when it changed).
  void upload(ofShaderDialect dialect);
  // A newly linked program: finds each texture's sampler and size uniforms in it and the
  // samplers left without a picture, and says once which textures it does not use
  // (`shaderName` for messages).
  void locate(GLuint program, const std::string& shaderName);
  // The program in use: binds each texture to its unit and points its sampler there.
  void bind() const;

 private:
  struct Texture {
    std::string name;  // the sampler
    std::string file;  // as the user gave it
    ofPixels picture;  // as read, top row first
    ofTexture texture;
    GLint sampler = -1;
    GLint resolution = -1;     // NAMEResolution or iChannelResolution[k]
    int resolutionValues = 0;  // 2 or 3
  };

  std::vector<Texture> textures;     // on units 1, 2, ...
  std::vector<GLint> emptySamplers;  // on unit 0, with no texture
  bool uploaded = false;
  bool bottomRowFirst = false;  // how the uploaded textures hold the pictures
};
