/*
 * Runs the EGL set-up one step at a time, each step storing its handle in a member that the next
 * step reads: the display from the layer, its initialization, a config chosen by the layer, a
 * surface from the layer, a context, and finally making it current. create() chains the steps with
 * &&, so it stops at the first false and leaves the handles made so far for release().
 */
#include "ofEglContext.h"

bool ofEglContext::getDisplay() {
  display = layer.getEGLDisplay();
  return display != EGL_NO_DISPLAY;
}

bool ofEglContext::initialize(EGLint* major, EGLint* minor) {
  initialized = eglInitialize(display, major, minor) == EGL_TRUE;
  return initialized;
}

bool ofEglContext::chooseConfig(const EGLint* attributes) {
  return layer.chooseConfig(display, attributes, &config);
}

bool ofEglContext::createSurface() {
  surface = layer.createSurface(display, config);
  return surface != EGL_NO_SURFACE;
}

bool ofEglContext::createContext(EGLint clientVersion) {
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, clientVersion, EGL_NONE};
  context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
  return context != EGL_NO_CONTEXT;
}

bool ofEglContext::makeCurrent() {
  return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

bool ofEglContext::create(const EGLint* attributes, EGLint clientVersion) {
  return getDisplay() && initialize(nullptr, nullptr) && chooseConfig(attributes) &&
         createSurface() && createContext(clientVersion) && makeCurrent();
}

void ofEglContext::release() {
  // Only an initialized display is torn down. Because release() resets every handle, a second
  // call, such as the destructor's, returns here.
  if (!initialized) return;
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  layer.releaseScreen();
  if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
  if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  eglTerminate(display);
  initialized = false;
  display = EGL_NO_DISPLAY;
  config = nullptr;
  surface = EGL_NO_SURFACE;
  context = EGL_NO_CONTEXT;
}
