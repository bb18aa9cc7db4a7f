// ofBaseGLRenderer: a renderer that draws through GL and owns the vertex-attribute switches.
#pragma once

#include "ofBaseRenderer.h"

class ofFbo;

class ofBaseGLRenderer : public ofBaseRenderer {
 public:
  virtual void setCurrentFBO(ofFbo* fbo) = 0;

  virtual void enableVertices() = 0;
  virtual void enableTexCoords() = 0;
  virtual void enableColors() = 0;
  virtual void enableNormals() = 0;
  virtual void disableVertices() = 0;
  virtual void disableTexCoords() = 0;
  virtual void disableColors() = 0;
  virtual void disableNormals() = 0;
};
