// ofTexture: one OpenGL ES 2.0 texture object. Every texture is a GL_TEXTURE_2D allocated at the
// next powers of two of the requested size; uploads go to the lower-left corner and the texture
// coordinates where the image ends are kept in the texture data (maxS, maxT). Drawing writes the
// texture's own four-vertex triangle fan and hands it to the current renderer, so nothing is
// allocated per draw. Copies share the GL name, which is counted process-wide and deleted when
// the last holder lets go (never when it is an external name). Main (GL) thread only.
// Also here: the process-wide texture settings (edge inset, normalised coordinates, ...).
#pragma once

#include <GLES2/gl2.h>

#include "ofBaseDraws.h"
#include "ofMesh.h"
#include "ofPixels.h"
#include "ofTextureData.h"
#include "ofTextureFormats.h"
#include "ofVec3f.h"

// Edge inset: full draws start one texel in from each edge, so linear filtering never blends in
// the texel beyond the image. On by default.
void ofEnableTextureEdgeHack();
void ofDisableTextureEdgeHack();

// Rectangle-texture preference. Accepted for compatibility: every texture is power-of-two 2D.
void ofEnableArbTex();
void ofDisableArbTex();
bool ofGetUsingArbTex();

// Normalised coordinates: while on, bind() scales the texture matrix so that (1, 1) is the
// image's far corner. Off by default.
void ofEnableNormalizedTexCoords();
void ofDisableNormalizedTexCoords();
bool ofGetUsingNormalizedTexCoords();

// Wrap and filters of whatever texture is bound at the time of the call.
void ofSetTextureWrap(GLfloat wrapS = GL_CLAMP_TO_EDGE, GLfloat wrapT = GL_CLAMP_TO_EDGE);
bool ofGetUsingCustomTextureWrap();
void ofRestoreTextureWrap();
void ofSetMinMagFilters(GLfloat minFilter = GL_LINEAR, GLfloat magFilter = GL_LINEAR);
bool ofGetUsingCustomMinMagFilters();
void ofRestoreMinMagFilters();

class ofTexture : public ofBaseDraws {
 public:
  ofTexture();
  ofTexture(const ofTexture& other);
  ofTexture& operator=(const ofTexture& other);
  ~ofTexture() override;

  // A new GL texture of ofNextPow2(w) x ofNextPow2(h), linear filters and clamp-to-edge, left
  // bound to the active unit; extents stay 1 until data is loaded. The ARB flag is ignored.
  virtual void allocate(const ofTextureData& textureData);
  virtual void allocate(int w, int h, int glInternalFormat);
  virtual void allocate(int w, int h, int glInternalFormat, bool bUseARBExtention);
  virtual void allocate(const ofPixels_<unsigned char>& pixels);

  // Upload into the lower-left w x h corner and set the extents; an upload larger than the
  // allocation is logged and skipped.
  void loadData(const unsigned char* data, int w, int h, int glFormat);
  void loadData(const unsigned short* data, int w, int h, int glFormat);
  void loadData(const float* data, int w, int h, int glFormat);
  void loadData(const ofPixels_<unsigned char>& pixels);
  void loadData(const ofPixels_<unsigned short>& pixels);
  void loadData(const ofPixels_<float>& pixels);

  // Copies the w x h region at (x, y) (y from the top of the viewport) of the current
  // framebuffer; the texture then draws flipped, since GL rows run bottom-up.
  void loadScreenData(int x, int y, int w, int h);

  // GLES2 cannot read a texture back: these leave the pixels untouched
  // (ofFbo::readToPixels reads a framebuffer's texture).
  void readToPixels(ofPixels_<unsigned char>& pixels) { (void)pixels; }
  void readToPixels(ofPixels_<unsigned short>& pixels) { (void)pixels; }
  void readToPixels(ofPixels_<float>& pixels) { (void)pixels; }

  // Releases the GL texture (unless external) and forgets it; sizes and formats stay.
  void clear();
  // Adopts a GL name owned elsewhere: drawn and bound like any texture, never deleted.
  void setUseExternalTextureID(GLuint externalTextureId);

  bool isAllocated() const { return textureData.allocated; }
  bool bAllocated() const { return textureData.allocated; }

  // Logs an error when not allocated, and returns the record anyway.
  ofTextureData& getTextureData();
  const ofTextureData& getTextureData() const;

  // The image size, not the allocated size.
  float getWidth() const override { return textureData.width; }
  float getHeight() const override { return textureData.height; }

  void bind();
  void unbind();
  // glEnable/glDisable of the target, for fixed-function renderers only.
  void enableTextureTarget();
  void disableTextureTarget();

  void setTextureWrap(GLint wrapModeHorizontal, GLint wrapModeVertical);
  void setTextureMinMagFilter(GLint minFilter, GLint magFilter);
  void setCompression(ofTexCompression compression);

  void setAnchorPercent(float xPct, float yPct) override;
  void setAnchorPoint(float x, float y) override;
  void resetAnchor() override;

  // Texture coordinates of an image pixel / of a fraction of the image; (0, 0, 0) while not
  // allocated.
  ofVec3f getCoordFromPoint(float xPos, float yPos) const;
  ofVec3f getCoordFromPercent(float xPts, float yPts) const;

  using ofBaseDraws::draw;
  void draw(float x, float y) override;
  void draw(float x, float y, float z);
  void draw(float x, float y, float w, float h) override;
  void draw(float x, float y, float z, float w, float h);
  // A quad through four corners, in the given order, showing the whole image.
  void draw(const ofPoint& p1, const ofPoint& p2, const ofPoint& p3, const ofPoint& p4);

  // Draws the source rectangle (sx, sy, sw, sh), in image pixels, into a w x h rectangle at
  // (x, y, z), honouring the rectangle mode, the anchor, the flip and the edge inset.
  void drawSubsection(float x, float y, float w, float h, float sx, float sy);
  void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy);
  void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh);
  void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                      float sh);

  // The quad as written by the last draw (four vertices and texture coordinates, triangle fan).
  const ofMesh& getQuad() const { return quad; }

 private:
  void createTexture();
  void uploadData(const void* data, int w, int h, int glFormat);
  void setExtents(int w, int h);
  void drawQuad();
  // One texel in s and t while the edge inset applies, else zero.
  ofVec2f edgeInset() const;

  ofTextureData textureData;
  ofVec3f anchor;
  bool anchorIsPercent = false;
  ofMesh quad;
};
