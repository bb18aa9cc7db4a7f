// PlayerTextures: --texture NAME=FILE[:settings]. Pictures (PNG, JPEG and the other formats
// ofImage reads) that the user's shader samples through the sampler2D NAME. Read when the program
// starts, so that a missing or broken file is a start-up error; uploaded once there is GL, bound
// to a unit of their own and pointed at by their sampler every frame.
//
// Each picture fills its whole texture, (0, 0) to (1, 1), and is sampled as its TextureSpec says
// (wrap, filter, vflip; the dialect's defaults for what it does not say). On a context with
// GLSL ES 3.00 a picture keeps its size. OpenGL ES 2.0 repeats and mipmaps only textures whose
// sides are powers of two: there a picture of another size that repeats, mirrors or mipmaps is
// resized to the next ones (the sampling still covers exactly the picture); a clamped one keeps
// its size. Its own size reaches the shader as NAMEResolution (vec2 or vec3, glslViewer's
// u_tex0Resolution) and, for Shadertoy's iChannel0..3, as iChannelResolution[0..3].
// A sampler the program declares without a picture for it (Shadertoy's channels are always
// declared) reads black, as an empty channel does on Shadertoy, from a unit left empty.
// Limits: kMaxTextures pictures (OpenGL ES 2.0 promises 8 units; one stays empty), files up to
// kMaxFileBytes, pictures within ofTextureBudget (a side, and all of them together; the GPU's
// largest texture, to which a bigger one is scaled down with a warning).
#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "ProgramUniforms.h"
#include "ShaderDialect.h"
#include "ShaderTexture.h"
#include "TextureSpec.h"
#include "ofPixels.h"
#include "ofTextureBudget.h"

class PlayerTextures {
 public:
  static constexpr int kMaxTextures = 7;
  static constexpr long kMaxFileBytes = 64L * 1024 * 1024;

  // Reads the pictures of texture specs (checked by the command line). False when one cannot
  // be used: `error` says why, naming the file, or is empty when the image reader said it.
  bool read(const std::vector<std::string>& specs, std::string& error);
  bool read(const std::vector<TextureSpec>& specs, std::string& error);
  bool empty() const { return textures.empty(); }
  // The pictures of `specs`, shared with these (read already, by their files), not uploaded.
  // False with `missing` set to the first file these do not hold.
  bool share(const std::vector<TextureSpec>& specs, PlayerTextures& shared,
             std::string& missing) const;

  // GL thread: uploads the pictures as a shader of `dialect` samples them, on a context that
  // has GLSL ES 3.00 or not (again for a new dialect whose defaults differ).
  void upload(ofShaderDialect dialect, bool es300Context);
  // A newly linked program: finds each texture's sampler and size uniforms in it and the
  // samplers left without a picture, and says once which textures it does not use
  // (`shaderName` for messages; `sayUnused`: say so). False when a texture's name is a uniform
  // of another type.
  bool locate(GLuint program, const std::string& shaderName, bool sayUnused = true);
  // The program in use: binds each texture to its unit and points its sampler there.
  void bind() const;
  // The first texture unit the pictures leave free.
  int firstFreeUnit() const { return static_cast<int>(textures.size()) + 1; }

  // For tests: the GL texture of the sampler `name`, 0 when there is none.
  GLuint textureOf(const std::string& name) const;

  // Where a program takes the size of what its sampler `name` reads: NAMEResolution (a vec2 or
  // vec3, glslViewer's u_tex0Resolution) or, for Shadertoy's iChannel0..3,
  // iChannelResolution[0..3]; `values` 2 or 3, or 0 when it takes none.
  static void locateSize(const ProgramUniforms& declared, GLuint program, const std::string& name,
                         GLint& location, int& values);
  // GL's wrap and minifying filter for a sampling.
  static GLint wrapOf(TextureSpec::Wrap wrap);
  static GLint filterOf(TextureSpec::Filter filter);

 private:
  struct Texture {
    TextureSpec spec;
    std::shared_ptr<const ofPixels> picture;  // as read, top row first
    ShaderTexture texture;
    TextureSpec::Sampling sampling;  // as uploaded
    GLint sampler = -1;
    GLint resolution = -1;     // NAMEResolution or iChannelResolution[k]
    int resolutionValues = 0;  // 2 or 3
  };

  void upload(Texture& texture, const TextureSpec::Sampling& sampling, bool es300Context,
              GLint largest);

  std::vector<Texture> textures;     // on units 1, 2, ...
  ofTextureBudget budget;            // what the pictures read so far take
  std::vector<GLint> emptySamplers;  // on unit 0, with no texture
  bool uploaded = false;
};
