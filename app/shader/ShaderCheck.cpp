#include "ShaderCheck.h"

#include <iostream>

#include "ofEglContext.h"
#include "ofLog.h"
#include "ofNativeLayerOffscreen.h"

// Builds the user's shader on a 16×16 off-screen layer with an EGL pbuffer context for OpenGL ES
// 2, without a display. It prints one line: "ok" on stdout, or "failed" or the EGL error on
// stderr. It returns the process status.
int ShaderCheck::run(const UserShader& userShader) {
  const std::string& name = userShader.getFragmentName();
  ofNativeLayerRequest request;
  request.width = 16;
  request.height = 16;
  ofNativeLayerRefusal refusal;
  std::unique_ptr<ofNativeLayer> layer =
      ofNativeLayerOffscreen::create(request, ofVideoCoreRequest(), refusal);
  const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES2_BIT, EGL_NONE};
  std::unique_ptr<ofEglContext> egl;
  if (layer) egl = std::make_unique<ofEglContext>(*layer);
  // A missing layer leaves `egl` null, so a failed layer and a failed create() give the same
  // message and status 1.
  if (!egl || !egl->create(attributes, 2)) {
    std::cerr << "ledglow: cannot check " << name << ": no OpenGL ES 2.0 context (EGL failed)\n";
    return 1;
  }
  // Taken out of the block so the report comes after the shader is released.
  bool linked = false;
  {
    ofShader shader;  // released while the context is still there
    linked = userShader.build(shader);
  }
  if (linked) {
    std::cout << name << ": ok" << std::endl;
  } else {
    std::cerr << name << ": failed" << std::endl;
  }
  return linked ? 0 : 1;
}
