/*
 * Sets up a GLES2 context on a pbuffer through Mesa's surfaceless EGL platform and tears it down
 * in reverse. The constructor returns early at the first failing step, and ok() reports whether a
 * current context came out. The destructor undoes whatever was set up.
 */
#include "SurfacelessContext.h"

#include <EGL/eglext.h>

SurfacelessContext::SurfacelessContext(int width, int height) {
  display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    // Reset so that the destructor skips everything, including eglTerminate on a display that
    // never initialized.
    display = EGL_NO_DISPLAY;
    return;
  }
  const EGLint configAttributes[] = {EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  // Asks for one config only: 8 bits per RGBA channel, usable for a pbuffer and for ES 2.0.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) return;
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  const EGLContext created = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  // From here on the display is initialized. Any early return leaves `context` empty, and the
  // destructor still terminates the display and destroys a surface that was created.
  if (created == EGL_NO_CONTEXT) return;
  if (surface == EGL_NO_SURFACE || !eglMakeCurrent(display, surface, surface, created)) {
    eglDestroyContext(display, created);
    return;
  }
  // Stored only after eglMakeCurrent succeeds, so ok() being true also means the context is
  // current on this thread.
  context = created;
}

SurfacelessContext::~SurfacelessContext() {
  if (display == EGL_NO_DISPLAY) return;
  // Released from the thread first, so the destroy calls that follow take effect now rather than
  // waiting while the context is current.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
  eglTerminate(display);
}
