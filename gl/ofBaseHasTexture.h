// ofBaseHasTexture: the interface of objects that keep their picture in an ofTexture
// (framebuffers, images), so that callers can bind or draw that texture directly.
#pragma once

class ofTexture;

class ofBaseHasTexture {
 public:
  virtual ~ofBaseHasTexture() {}

  virtual ofTexture& getTextureReference() = 0;
  virtual void setUseTexture(bool useTexture) = 0;
};
