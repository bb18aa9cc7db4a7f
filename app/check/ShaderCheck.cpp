#include "ShaderCheck.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <iostream>
#include <memory>

#include "FedUniforms.h"
#include "PassChain.h"
#include "PlayerInputs.h"
#include "ofEglContext.h"
#include "ofLog.h"
#include "ofNativeLayerOffscreen.h"

namespace {

// A context as the display gives a shader: OpenGL ES 3 when there is one, unless only 2.0 is
// wanted. Null when EGL fails.
std::unique_ptr<ofEglContext> makeContext(ofNativeLayer& layer, bool onlyGLES2, bool& es300) {
  const EGLint es3[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                        EGL_OPENGL_ES2_BIT | EGL_OPENGL_ES3_BIT_KHR, EGL_NONE};
  const EGLint es2[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                        EGL_NONE};
  auto egl = std::make_unique<ofEglContext>(layer);
  es300 = !onlyGLES2 && egl->create(es3, 3);
  if (es300) return egl;
  egl = std::make_unique<ofEglContext>(layer);
  return egl->create(es2, 2) ? std::move(egl) : nullptr;
}

// The values of a --uniforms file, against the linked program: true when every one can be set.
bool checkValues(UniformFeed& feed, GLuint program, const UserShader& userShader) {
  std::vector<UniformLine::Value> values;
  const bool allRead = feed.readAll(values);
  FedUniforms fed;
  fed.locate(program, userShader.getFragmentName(), userShader.getDialect());
  fed.take(values);
  return allRead && !fed.anyRefused();
}

}  // namespace

int ShaderCheck::run(const PassPlan& plan, PlayerTextures& textures, UniformFeed* feed,
                     bool onlyGLES2) {
  // The file's name as the terminal may show it.
  std::string name = plan.name;
  ofEscapeControlBytes(name);
  ofNativeLayerRequest request;
  request.width = 16;
  request.height = 16;
  ofNativeLayerRefusal refusal;
  std::unique_ptr<ofNativeLayer> layer =
      ofNativeLayerOffscreen::create(request, ofVideoCoreRequest(), refusal);
  bool es300 = false;
  std::unique_ptr<ofEglContext> egl;
  if (layer) egl = makeContext(*layer, onlyGLES2, es300);
  if (!egl) {
    std::cerr << "ledglow: cannot check " << name << ": no OpenGL ES 2.0 context (EGL failed)\n";
    return 1;
  }
  ofLogNotice("ShaderCheck") << UserShader::describeContext(es300, onlyGLES2);
  bool works = false;
  {
    std::vector<ofShader> programs;  // released while the context is still there
    std::string failure;
    works = PassChain::build(plan, es300, programs, failure);
    for (size_t i = 0; works && i < plan.passes.size(); i++) {
      const PassPlan::Pass& pass = plan.passes[i];
      PlayerTextures pictures;
      std::string missing;
      const bool screen = pass.target < 0;
      works = textures.share(pass.pictures, pictures, missing);
      pictures.upload(pass.shader.getDialect(), es300);
      works =
          works && pictures.locate(programs[i].getProgram(), pass.shader.getFragmentName(), screen);
      if (screen && feed != nullptr) {
        works = checkValues(*feed, programs[i].getProgram(), pass.shader) && works;
      }
    }
    textures = PlayerTextures();  // the GL textures go with the context
  }
  if (works) {
    std::cout << name << ": ok" << std::endl;
  } else {
    std::cerr << name << ": failed" << std::endl;
  }
  return works ? 0 : 1;
}

int ShaderCheck::run(const ShaderSettings& shader, const PlayerSettings& player,
                     const LiveSettings& live, bool onCanvas) {
  // Everything is read and checked; whatever fails, the answer is "failed".
  PlayerInputs inputs;
  if (!inputs.read(shader, player, live, onCanvas)) {
    std::string name = shader.playsUserShader() ? shader.fragmentFile : "LEDs.frag";
    ofEscapeControlBytes(name);
    std::cerr << name << ": failed" << std::endl;
    return 1;
  }
  return run(inputs.plan, inputs.textures, inputs.feed.get(), shader.onlyGLES2);
}
