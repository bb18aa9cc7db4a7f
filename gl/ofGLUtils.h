// ofGLUtils: free functions through which the GPU-resource classes talk about GL without knowing
// which renderer is installed: the kind of the current renderer and typed access to it, the
// vertex-attribute switches, the attribute locations of the program that is drawing, the
// translations between ledglow's enumerations and GL constants, and the GL-context guard every
// GL object wrapper uses when it deletes names. No state of its own; main thread only.
#pragma once

#include <GLES2/gl2.h>

#include <map>
#include <string>

#include "ofConstants.h"

class ofBaseGLRenderer;
class ofGLES2Renderer;

// False with no renderer installed; otherwise true unless the current renderer is "GLES2".
bool ofGLIsFixedPipeline();
// The current renderer when it is the GLES2 renderer, else empty.
ofPtr<ofGLES2Renderer> ofGetGLES2Renderer();
// The current renderer (or a collection's first member) when it draws through GL, else empty.
ofPtr<ofBaseGLRenderer> ofGetGLRenderer();

// Whether a GL context is current on this thread. Wrappers may be destroyed after EGL teardown;
// they skip the GL delete calls then (the names died with the context).
bool ofGLContextIsCurrent();

// Holder counts of GL names shared between copies of a wrapper (GL name -> holders). Each
// wrapper kind keeps its own process-wide table; name 0 is never counted.
typedef std::map<GLuint, int> ofGLNameCounts;
void ofRetainGLName(ofGLNameCounts& counts, GLuint name);
// Drops one holder of name and returns whether the GL object must be deleted now: its last
// holder let go, or the table never knew it. The latter means some holder released twice; it is
// logged under unknownModule as a warning (an error if unknownIsError). C strings: a release
// happens on every frame's shader copies and must not build strings.
bool ofReleaseGLName(ofGLNameCounts& counts, GLuint name, const char* unknownModule,
                     const char* unknownMessage, bool unknownIsError = false);

// Forwarded to the GL renderer, if any.
void ofEnableVertices();
void ofEnableColorCoords();
void ofEnableTexCoords();
void ofEnableNormals();
void ofDisableVertices();
void ofDisableColorCoords();
void ofDisableTexCoords();
void ofDisableNormals();

// Locations of the renderer's attribute names in the program drawing now (-1 if not declared);
// 0 on a fixed-function renderer.
int ofGetAttrLocationPosition();
int ofGetAttrLocationColor();
int ofGetAttrLocationNormal();
int ofGetAttrLocationTexCoord();

GLenum ofGetGLInternalFormatFromPixelFormat(ofPixelFormat pixelFormat);
GLenum ofGetGLTypeFromPixelFormat(ofPixelFormat pixelFormat);

GLenum ofGetGLPrimitiveMode(ofPrimitiveMode mode);
ofPrimitiveMode ofGetOFPrimitiveMode(GLenum mode);

// OpenGL ES has no polygon mode: always 0 / always fill.
GLenum ofGetGLPolyMode(ofPolyRenderMode mode);
ofPolyRenderMode ofGetOFPolyMode(GLenum mode);

// Whether name is one of the words of GL_EXTENSIONS (needs a current context).
bool ofCheckGLExtension(const std::string& name);
