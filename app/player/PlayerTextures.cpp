/*
 * Reads the picture file of each texture spec, checking the file and the size budget before
 * decoding, and keeps the decoded pixels behind shared pointers so that share() can give another
 * set the same pictures under other specs without reading them again. On the GL thread, upload()
 * resamples each picture to the size its texture needs and uploads it; after the first pass it
 * redoes only the textures whose sampling changed. locate() must run after each link: it finds
 * each texture's sampler and size uniforms and every sampler2D left without a picture. bind() then
 * puts texture i on unit i + 1 and the unmatched samplers on unit 0, which holds no texture.
 */
#include "PlayerTextures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "ProgramUniforms.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofUniqueFd.h"

namespace {

// The image reader resolves relative paths in the data folder; the user's are relative to the
// working directory.
std::string fromWorkingDirectory(const std::string& path) {
  // An absolute path is returned as it is; when getcwd() fails, the path is also returned
  // unchanged.
  if (!path.empty() && path[0] == '/') return path;
  char folder[PATH_MAX];
  return getcwd(folder, sizeof(folder)) != nullptr ? std::string(folder) + "/" + path : path;
}

// What makes `path` unusable before its contents are looked at, or "".
std::string fileProblem(const std::string& path) {
  // O_NONBLOCK: a FIFO named by mistake must not hold the start up.
  ofUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // The open error's own text, for example that there is no such file, follows the file name in
  // the caller's message.
  if (!fd) return std::strerror(errno);
  struct stat info = {};
  if (fstat(fd.get(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "is a folder, not a picture";
  if (!S_ISREG(info.st_mode)) return "is not a regular file";
  if (info.st_size == 0) return "is empty";
  // With kMaxFileBytes at 64 MiB, the message reads "is larger than 64 MB".
  if (info.st_size > PlayerTextures::kMaxFileBytes) {
    return "is larger than " + std::to_string(PlayerTextures::kMaxFileBytes / (1024 * 1024)) +
           " MB: not a picture for a texture";
  }
  return "";
}

// `picture` resampled (bilinear, pixel centres on pixel centres) to width x height, its rows in
// reverse order when `flip`.
void resample(const ofPixels& picture, ofPixels& sized, int width, int height, bool flip) {
  const int sourceWidth = picture.getWidth(), sourceHeight = picture.getHeight();
  const int channels = picture.getNumChannels();
  sized.allocate(width, height, channels);
  struct Tap {
    int first, second;
    float weight;  // of the second
  };
  auto taps = [](int size, int sourceSize) {
    std::vector<Tap> found(static_cast<size_t>(size));
    for (int i = 0; i < size; i++) {
      // Maps the centre of output pixel i onto the source, clamped at 0. Example, 3 source columns
      // to 4: i = 1 gives 1.5 * 3 / 4 - 0.5 = 0.625, so taps 0 and 1 with weight 0.625; i = 0
      // gives -0.125, clamped to 0. At equal sizes `at` is exactly i, so the weight is 0 and the
      // copy is exact.
      const float at = std::max(0.0f, (i + 0.5f) * sourceSize / size - 0.5f);
      // The second tap is clamped as well, so at the last column both taps name the same pixel and
      // the weight no longer matters.
      const int first = std::min(static_cast<int>(at), sourceSize - 1);
      found[static_cast<size_t>(i)] = {first, std::min(first + 1, sourceSize - 1), at - first};
    }
    return found;
  };
  const std::vector<Tap> columns = taps(width, sourceWidth);
  const std::vector<Tap> rows = taps(height, sourceHeight);
  const unsigned char* source = picture.getPixels();
  unsigned char* out = sized.getPixels();
  for (int y = 0; y < height; y++) {
    // With flip, output row y takes the source row that row height - 1 - y would take, so the
    // output's first row comes from the picture's bottom.
    const Tap& row = rows[static_cast<size_t>(flip ? height - 1 - y : y)];
    const unsigned char* above = source + static_cast<size_t>(row.first) * sourceWidth * channels;
    const unsigned char* below = source + static_cast<size_t>(row.second) * sourceWidth * channels;
    for (int x = 0; x < width; x++) {
      const Tap& column = columns[static_cast<size_t>(x)];
      for (int c = 0; c < channels; c++) {
        const float top = above[column.first * channels + c] * (1 - column.weight) +
                          above[column.second * channels + c] * column.weight;
        const float bottom = below[column.first * channels + c] * (1 - column.weight) +
                             below[column.second * channels + c] * column.weight;
        *out++ = static_cast<unsigned char>(top * (1 - row.weight) + bottom * row.weight + 0.5f);
      }
    }
  }
}

// Shadertoy's channel number of a sampler name, or -1.
int channelOf(const std::string& name) {
  const std::string prefix = "iChannel";
  // Only "iChannel" followed by exactly one digit from 0 to 3 matches; "iChannel4" and
  // "iChannel10" give -1.
  const bool isChannel = name.size() == prefix.size() + 1 &&
                         name.compare(0, prefix.size(), prefix) == 0 && name.back() >= '0' &&
                         name.back() <= '3';
  return isChannel ? name.back() - '0' : -1;
}

}  // namespace

bool PlayerTextures::read(const std::vector<std::string>& texts, std::string& error) {
  // Every spec is parsed before any file is opened, and the first one that fails stops the read
  // with the parser's error.
  std::vector<TextureSpec> specs(texts.size());
  for (size_t i = 0; i < texts.size(); i++) {
    if (!TextureSpec::parse(texts[i], specs[i], error)) return false;
  }
  return read(specs, error);
}

bool PlayerTextures::read(const std::vector<TextureSpec>& specs, std::string& error) {
  textures.reserve(specs.size());
  for (const TextureSpec& spec : specs) {
    Texture texture;
    texture.spec = spec;
    const std::string& file = texture.spec.file;
    // The file's kind and size are checked before any decoding is attempted.
    const std::string problem = fileProblem(file);
    if (!problem.empty()) {
      error = file + ": " + problem;
      return false;
    }
    // Refused by its size before it is decoded, alone or with the pictures before it.
    auto picture = std::make_shared<ofPixels>();
    // The budget counts every picture loaded so far, so a picture can be refused for the total
    // even when it fits on its own.
    if (!budget.load(*picture, fromWorkingDirectory(file))) {
      error.clear();  // the image reader said why
      return false;
    }
    texture.picture = std::move(picture);
    textures.push_back(std::move(texture));
  }
  return true;
}

// Matches by file name alone, taking the first texture read from that file; each new entry shares
// that picture's pixels but has a texture of its own. `shared` changes only on success, because
// the result is built in `made` first.
bool PlayerTextures::share(const std::vector<TextureSpec>& specs, PlayerTextures& shared,
                           std::string& missing) const {
  PlayerTextures made;
  for (const TextureSpec& spec : specs) {
    const auto read = std::find_if(textures.begin(), textures.end(), [&](const Texture& texture) {
      return texture.spec.file == spec.file;
    });
    if (read == textures.end()) {
      missing = spec.file;
      return false;
    }
    Texture texture;
    texture.spec = spec;
    texture.picture = read->picture;
    made.textures.push_back(std::move(texture));
  }
  shared = std::move(made);
  return true;
}

void PlayerTextures::upload(ofShaderDialect dialect, bool es300Context) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  for (Texture& texture : textures) {
    const TextureSpec::Sampling sampling = texture.spec.samplingFor(dialect);
    // On later calls, a texture is uploaded again only when the new dialect's sampling differs
    // from the sampling it was uploaded with.
    if (uploaded && sampling == texture.sampling) continue;
    upload(texture, sampling, es300Context, largest);
  }
  uploaded = true;
}

void PlayerTextures::upload(Texture& texture, const TextureSpec::Sampling& sampling,
                            bool es300Context, GLint largest) {
  const int pictureWidth = texture.picture->getWidth();
  const int pictureHeight = texture.picture->getHeight();
  const bool powersOfTwo =
      ofNextPow2(pictureWidth) == pictureWidth && ofNextPow2(pictureHeight) == pictureHeight;
  // Resizing happens only without GLSL ES 3.00, for a side that is not a power of two, and only
  // when the picture repeats, mirrors or mipmaps. Example: 300x200 with repeat becomes 512x256;
  // the same picture clamped with linear filtering stays 300x200.
  const bool resized =
      !es300Context && !powersOfTwo &&
      (sampling.wrap != TextureSpec::Wrap::Clamp || sampling.filter == TextureSpec::Filter::Mipmap);
  // Each side is capped at GL_MAX_TEXTURE_SIZE: with a limit of 4096, a picture 5000 pixels wide
  // is uploaded 4096 wide, and the warning below is logged.
  const int width = std::min(resized ? ofNextPow2(pictureWidth) : pictureWidth, largest);
  const int height = std::min(resized ? ofNextPow2(pictureHeight) : pictureHeight, largest);
  const std::string& file = texture.spec.file;
  if (width < pictureWidth || height < pictureHeight) {
    ofLogWarning("PlayerTextures") << file << ": " << pictureWidth << "x" << pictureHeight
                                   << " is more than this GPU's largest "
                                   << "texture; scaled down to " << width << "x" << height;
  }
  // GL's first row is t = 0: the picture's bottom row with vflip.
  ofPixels sized;
  // The picture is always resampled, even when its size does not change; at the same size that is
  // an exact copy, with the rows flipped when vflip is set.
  resample(*texture.picture, sized, width, height, sampling.vflip);
  texture.texture.allocate(width, height, sized.getNumChannels(), sized.getPixels());
  texture.texture.setSampling(wrapOf(sampling.wrap), filterOf(sampling.filter));
  texture.sampling = sampling;
  // `uploaded` becomes true only after the first pass over all textures, so each picture is
  // described once, on its first upload.
  if (uploaded) return;  // said once, when the pictures first go up
  std::string size = std::to_string(pictureWidth) + "x" + std::to_string(pictureHeight);
  if (resized) {
    size += "; resized to " + std::to_string(width) + "x" + std::to_string(height) +
            " for OpenGL ES 2.0, which repeats and mipmaps only sides of powers of two";
  }
  ofLogNotice("PlayerTextures") << texture.spec.name << ": " << file << " (" << size << "; "
                                << TextureSpec::describe(sampling) << ")";
}

// Clamp, and any value not listed, maps to GL_CLAMP_TO_EDGE.
GLint PlayerTextures::wrapOf(TextureSpec::Wrap wrap) {
  switch (wrap) {
    case TextureSpec::Wrap::Repeat:
      return GL_REPEAT;
    case TextureSpec::Wrap::Mirror:
      return GL_MIRRORED_REPEAT;
    case TextureSpec::Wrap::Clamp:
      break;
  }
  return GL_CLAMP_TO_EDGE;
}

// Mipmap means trilinear minification; Linear, and any value not listed, maps to GL_LINEAR.
GLint PlayerTextures::filterOf(TextureSpec::Filter filter) {
  switch (filter) {
    case TextureSpec::Filter::Nearest:
      return GL_NEAREST;
    case TextureSpec::Filter::Mipmap:
      return GL_LINEAR_MIPMAP_LINEAR;
    case TextureSpec::Filter::Linear:
      break;
  }
  return GL_LINEAR;
}

void PlayerTextures::locateSize(const ProgramUniforms& declared, GLuint program,
                                const std::string& name, GLint& location, int& values) {
  location = -1;
  values = 0;
  const ProgramUniforms::Uniform* size = declared.find(name + "Resolution");
  const ProgramUniforms::Uniform* channels = declared.find("iChannelResolution");
  const int channel = channelOf(name);
  // A NAMEResolution uniform of type vec2 or vec3 takes precedence. For example, u_tex0 looks for
  // u_tex0Resolution, and iChannel2 falls back to iChannelResolution[2] only when the program
  // declares no iChannel2Resolution of a usable type.
  if (size != nullptr && (size->type == GL_FLOAT_VEC2 || size->type == GL_FLOAT_VEC3)) {
    location = size->location;
    values = size->type == GL_FLOAT_VEC2 ? 2 : 3;
  } else if (channel >= 0 && channels != nullptr && channels->type == GL_FLOAT_VEC3 &&
             channels->size > channel) {
    const std::string element = "iChannelResolution[" + std::to_string(channel) + "]";
    location = glGetUniformLocation(program, element.c_str());
    values = 3;
  }
}

bool PlayerTextures::locate(GLuint program, const std::string& shaderName, bool sayUnused) {
  const ProgramUniforms declared(program);
  bool bound = true;
  for (Texture& texture : textures) {
    // Every location is reset, so that nothing located in an earlier program carries over to this
    // one.
    texture.sampler = texture.resolution = -1;
    texture.resolutionValues = 0;
    const std::string& name = texture.spec.name;
    const ProgramUniforms::Uniform* sampler = declared.find(name);
    if (sampler == nullptr) {
      if (sayUnused) {
        ofLogWarning("PlayerTextures") << shaderName << " does not use a sampler " << name << "; "
                                       << texture.spec.file << " is not shown";
      }
      continue;
    }
    // A uniform of this name with another type is logged as an error and makes the result false,
    // but the remaining textures are still located.
    if (sampler->type != GL_SAMPLER_2D) {
      ofLogError("PlayerTextures")
          << name << ": " << ProgramUniforms::typeName(sampler->type) << " in " << shaderName
          << ", not sampler2D; " << texture.spec.file << " is not shown";
      bound = false;
      continue;
    }
    texture.sampler = sampler->location;
    locateSize(declared, program, name, texture.resolution, texture.resolutionValues);
  }
  // Every other sampler2D reads the empty unit.
  emptySamplers.clear();
  // Collects every sampler2D that no located texture feeds, including those with no texture spec
  // at all.
  for (const ProgramUniforms::Uniform& uniform : declared.all()) {
    if (uniform.type != GL_SAMPLER_2D) continue;
    const bool given = std::any_of(textures.begin(), textures.end(), [&](const Texture& texture) {
      return texture.spec.name == uniform.name && texture.sampler >= 0;
    });
    if (!given) emptySamplers.push_back(uniform.location);
  }
  return bound;
}

void PlayerTextures::bind() const {
  // Unit 0 is left with texture 0 bound, and each unmatched sampler is pointed at it.
  if (!emptySamplers.empty()) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (GLint sampler : emptySamplers) glUniform1i(sampler, 0);
  }
  for (size_t i = 0; i < textures.size(); i++) {
    const Texture& texture = textures[i];
    if (texture.sampler < 0) continue;
    // The unit follows the texture's position in the list, counting the ones skipped above, so the
    // units stay the same across programs and firstFreeUnit() is the count plus 1; the third
    // texture uses unit 3.
    const GLint unit = static_cast<GLint>(i) + 1;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture.texture.id());
    glUniform1i(texture.sampler, unit);
    // The size uniform is given the picture's own size, not the size of a texture resized to
    // powers of two.
    const float width = static_cast<float>(texture.picture->getWidth());
    const float height = static_cast<float>(texture.picture->getHeight());
    if (texture.resolutionValues == 2) glUniform2f(texture.resolution, width, height);
    if (texture.resolutionValues == 3) glUniform3f(texture.resolution, width, height, 1.0f);
  }
  // Unit 0 is made active again for whatever GL calls follow.
  glActiveTexture(GL_TEXTURE0);
}

GLuint PlayerTextures::textureOf(const std::string& name) const {
  for (const Texture& texture : textures) {
    // The first texture with this sampler name answers.
    if (texture.spec.name == name) return texture.texture.id();
  }
  return 0;
}
