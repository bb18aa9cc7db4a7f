// ofGLUtils with a real GLES2 context: the extension query and the context guard.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

#include "GLTestContext.h"
#include "ofGLUtils.h"

namespace {

// Takes the text up to the first space. If there is no space, find gives npos and the whole string
// is kept.
std::string firstAdvertisedExtension() {
  const std::string all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return all.substr(0, all.find(' '));
}

TEST(ofGLUtilsGL, ExtensionsMatchWholeWordsOnly) {
  GLTestContext gl(16, 16);
  ASSERT_TRUE(gl.ok());
  const std::string extension = firstAdvertisedExtension();
  // More than three characters, so the name shortened by one character below is still a non-empty
  // near miss.
  ASSERT_GT(extension.size(), 3u);

  EXPECT_TRUE(ofCheckGLExtension(extension));
  // A prefix or an extended name of a real extension must not match; only the whole word does.
  EXPECT_FALSE(ofCheckGLExtension(extension.substr(0, extension.size() - 1)));
  EXPECT_FALSE(ofCheckGLExtension(extension + "_more"));
  EXPECT_FALSE(ofCheckGLExtension("GL_LEDGLOW_not_an_extension"));
}

TEST(ofGLUtilsGL, ContextGuardFollowsTheCurrentContext) {
  GLTestContext gl(16, 16);
  ASSERT_TRUE(gl.ok());
  EXPECT_TRUE(ofGLContextIsCurrent());
  const std::string extension = firstAdvertisedExtension();

  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  const EGLContext context = eglGetCurrentContext();
  ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
  EXPECT_FALSE(ofGLContextIsCurrent());
  // With no context current the query answers false instead of reading GL state.
  EXPECT_FALSE(ofCheckGLExtension(extension));  // nothing to ask without a context
  // Makes the saved context current again so the fixture can release it.
  ASSERT_TRUE(eglMakeCurrent(display, surface, surface, context));
}

}  // namespace
