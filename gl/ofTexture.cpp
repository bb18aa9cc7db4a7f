// ofTexture: allocation, uploads, binding and quad drawing of one GL texture, the process-wide
// texture name table and the texture settings flags.
#include "ofTexture.h"

#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofStyle.h"

namespace {

// Process-wide and shared by every texture. When set, edgeInset pulls texture coordinates in by
// one texel of the allocated size, but only for GL_TEXTURE_2D textures.
bool edgeHackEnabled = true;
// Reported by ofGetUsingArbTex and passed on as allocate's ARB argument, which allocate ignores.
// Every texture here uses GL_TEXTURE_2D.
bool arbTexPreferred = true;
// When set, bind pushes a scaled texture matrix and unbind pops it. Bind and unbind must therefore
// come in pairs, with the flag unchanged between them.
bool normalizedTexCoords = false;
// This flag and the next only record that ofSetTextureWrap or ofSetMinMagFilters was called.
// Nothing in this file reads them except their getters.
bool customTextureWrap = false;
bool customMinMagFilters = false;

// Holders of each GL texture name. Never destroyed, so textures that die during static
// destruction still find it.
ofGLNameCounts& getTexturesIndex() {
  // Built on first use, so a texture released from any static object still finds a valid table,
  // whatever the order of static initialisation.
  static auto* index = new ofGLNameCounts();
  return *index;
}

// Adds one holder for id. A copy calls it too, so each object holding a name counts once.
void retain(GLuint id) { ofRetainGLName(getTexturesIndex(), id); }

void release(GLuint id) {
  // Name 0 is what an unallocated texture holds. It is never counted down or deleted.
  if (id == 0) return;
  // True only when this was the last holder, so a name shared by copies is deleted once, by
  // whichever copy lets go last.
  const bool lastHolder = ofReleaseGLName(
      getTexturesIndex(), id, "OF",
      "trying to delete a non indexed texture, something weird is happening. Deleting anyway",
      true);
  // After EGL teardown the name died with its context.
  if (lastHolder && ofGLContextIsCurrent()) glDeleteTextures(1, &id);
}

// Whether the GL can hold a texture of this size; logs when it cannot.
bool fitsTextureLimit(int w, int h, int allocWidth, int allocHeight) {
  // Stays 0 if the query yields nothing. A limit of 0 or less is treated as unknown and lets any
  // size through.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The padded sizes are what is checked. For example, with a 2048 limit a width of 1500 pads to
  // 2048 and fits, while 2049 pads to 4096 and is refused.
  if (maxSize <= 0 || (allocWidth <= maxSize && allocHeight <= maxSize)) return true;
  ofLogError() << "ofTexture::allocate - " << w << "x" << h << " needs a " << allocWidth << "x"
               << allocHeight << " texture, larger than the GL limit of " << maxSize;
  return false;
}

}  // namespace

void ofEnableTextureEdgeHack() { edgeHackEnabled = true; }
void ofDisableTextureEdgeHack() { edgeHackEnabled = false; }

void ofEnableArbTex() { arbTexPreferred = true; }
void ofDisableArbTex() { arbTexPreferred = false; }
bool ofGetUsingArbTex() { return arbTexPreferred; }

void ofEnableNormalizedTexCoords() { normalizedTexCoords = true; }
void ofDisableNormalizedTexCoords() { normalizedTexCoords = false; }
bool ofGetUsingNormalizedTexCoords() { return normalizedTexCoords; }

// This changes the wrap of whatever GL_TEXTURE_2D is bound at the moment, not of any particular
// ofTexture.
void ofSetTextureWrap(GLfloat wrapS, GLfloat wrapT) {
  customTextureWrap = true;
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
}
bool ofGetUsingCustomTextureWrap() { return customTextureWrap; }
// Only the flag is cleared. Parameters already set on textures stay as they are;
// ofRestoreMinMagFilters behaves the same way.
void ofRestoreTextureWrap() { customTextureWrap = false; }

void ofSetMinMagFilters(GLfloat minFilter, GLfloat magFilter) {
  customMinMagFilters = true;
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}
bool ofGetUsingCustomMinMagFilters() { return customMinMagFilters; }
void ofRestoreMinMagFilters() { customMinMagFilters = false; }

ofTexture::ofTexture() {
  // The four corners and coordinates are created once here. drawSubsection and the four-point draw
  // then only overwrite existing entries before each drawQuad.
  quad.setMode(OF_PRIMITIVE_TRIANGLE_FAN);
  for (int corner = 0; corner < 4; corner++) {
    quad.addVertex(ofVec3f(0, 0, 0));
    quad.addTexCoord(ofVec2f(0, 0));
  }
}

// An external name is not ours to count: copies of it are external too.
ofTexture::ofTexture(const ofTexture& other)
    : textureData(other.textureData),
      anchor(other.anchor),
      anchorIsPercent(other.anchorIsPercent),
      quad(other.quad) {
  // The copy becomes another holder of the same GL name, so the texture lives until the last
  // holder is destroyed, cleared or reassigned.
  if (!textureData.externalTextureId) retain(textureData.textureId);
}

ofTexture& ofTexture::operator=(const ofTexture& other) {
  // The early return is needed because releasing first could delete the very name that is about to
  // be retained again.
  if (this == &other) return *this;
  // The old name is released before the record is overwritten, otherwise its count would never
  // drop.
  if (!textureData.externalTextureId) release(textureData.textureId);
  textureData = other.textureData;
  anchor = other.anchor;
  anchorIsPercent = other.anchorIsPercent;
  quad = other.quad;
  if (!textureData.externalTextureId) retain(textureData.textureId);
  return *this;
}

ofTexture::~ofTexture() {
  if (!textureData.externalTextureId) release(textureData.textureId);
}

void ofTexture::allocate(const ofTextureData& data) {
  // Zero or negative sizes are refused before anything is released, leaving the current texture
  // intact.
  if (!(data.width > 0 && data.height > 0)) {
    ofLogError() << "ofTexture::allocate - the ofTextureData structure passed must be set with a "
                    "width and height.";
    return;
  }
  // Sizes round up to powers of two, e.g. 640x480 allocates 1024x512, and the image occupies the
  // top-left corner.
  const int allocWidth = ofNextPow2(static_cast<int>(data.width));
  const int allocHeight = ofNextPow2(static_cast<int>(data.height));
  if (!fitsTextureLimit(static_cast<int>(data.width), static_cast<int>(data.height), allocWidth,
                        allocHeight)) {
    return;
  }
  // Our own texture goes first; the record's name belongs to whoever filled it.
  clear();
  textureData = data;
  textureData.textureId = 0;
  textureData.externalTextureId = false;
  textureData.allocated = false;
  textureData.allocWidth = allocWidth;
  textureData.allocHeight = allocHeight;
  // maxS and maxT give the fraction of the allocation the image covers, e.g. 640 wide in a 1024
  // allocation gives 0.625.
  textureData.maxS = textureData.width / textureData.allocWidth;
  textureData.maxT = textureData.height / textureData.allocHeight;
  textureData.textureTarget = GL_TEXTURE_2D;
  // Because the record was just reset, the clear inside createTexture here only finds name 0.
  createTexture();
}

void ofTexture::allocate(int w, int h, int glInternalFormat) {
  allocate(w, h, glInternalFormat, ofGetUsingArbTex());
}

void ofTexture::allocate(int w, int h, int glInternalFormat, bool bUseARBExtention) {
  (void)bUseARBExtention;
  const int allocWidth = ofNextPow2(w);
  const int allocHeight = ofNextPow2(h);
  // An oversized request returns before the record changes, so the previous texture stays usable.
  if (!fitsTextureLimit(w, h, allocWidth, allocHeight)) return;
  textureData.allocWidth = allocWidth;
  textureData.allocHeight = allocHeight;
  // Both start at 1 and are narrowed by the next upload through setExtents.
  textureData.maxS = textureData.maxT = 1.0f;
  textureData.textureTarget = GL_TEXTURE_2D;
  textureData.glInternalFormat = glInternalFormat;
  // Derives the pixel format and type from the internal format. createTexture and later uploads
  // use the glType recorded here.
  ofGetGlFormatAndType(glInternalFormat, textureData.glFormat, textureData.glType);
  createTexture();
  // Width and height are stored after createTexture, which reads only the allocated sizes and
  // formats.
  textureData.width = w;
  textureData.height = h;
}

void ofTexture::allocate(const ofPixels_<unsigned char>& pixels) {
  allocate(pixels.getWidth(), pixels.getHeight(), ofGetGlFormat(pixels), ofGetUsingArbTex());
}

// A fresh GL texture of the recorded allocated size and formats; it stays bound.
void ofTexture::createTexture() {
  clear();
  // The new name starts with one holder, this object.
  glGenTextures(1, &textureData.textureId);
  retain(textureData.textureId);
  const GLenum target = textureData.textureTarget;
  enableTextureTarget();
  glBindTexture(target, textureData.textureId);
  // Null data reserves storage of the padded size without uploading anything. The internal format
  // doubles as the pixel format, because OpenGL ES 2.0 requires them to match.
  glTexImage2D(target, 0, textureData.glInternalFormat, textureData.allocWidth,
               textureData.allocHeight, 0, textureData.glInternalFormat, textureData.glType,
               nullptr);
  // Every new texture gets linear filtering and clamped edges; setTextureWrap and
  // setTextureMinMagFilter change them afterwards.
  glTexParameterf(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameterf(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  disableTextureTarget();
  textureData.flipTexture = false;
  textureData.allocated = true;
}

void ofTexture::loadData(const unsigned char* data, int w, int h, int glFormat) {
  // These overloads differ only in element type. uploadData passes the bytes through as void*, and
  // the glType recorded at allocation decides how GL reads them.
  uploadData(data, w, h, glFormat);
}

void ofTexture::loadData(const unsigned short* data, int w, int h, int glFormat) {
  uploadData(data, w, h, glFormat);
}

void ofTexture::loadData(const float* data, int w, int h, int glFormat) {
  uploadData(data, w, h, glFormat);
}

void ofTexture::loadData(const ofPixels_<unsigned char>& pixels) {
  loadData(pixels.getPixels(), pixels.getWidth(), pixels.getHeight(), ofGetGlFormat(pixels));
}

void ofTexture::loadData(const ofPixels_<unsigned short>& pixels) {
  GLenum glFormat = 0, glType = 0;
  // The GL format comes from the pixels' internal format. The type found here is discarded, since
  // the upload uses the type recorded at allocation.
  ofGetGlFormatAndType(ofGetGlInternalFormat(pixels), glFormat, glType);
  loadData(pixels.getPixels(), pixels.getWidth(), pixels.getHeight(), glFormat);
}

void ofTexture::loadData(const ofPixels_<float>& pixels) {
  GLenum glFormat = 0, glType = 0;
  ofGetGlFormatAndType(ofGetGlInternalFormat(pixels), glFormat, glType);
  loadData(pixels.getPixels(), pixels.getWidth(), pixels.getHeight(), glFormat);
}

void ofTexture::uploadData(const void* data, int w, int h, int glFormat) {
  textureData.glFormat = glFormat;
  if (!textureData.allocated) {
    ofLogError() << "ofTexture::loadData() - texture has not been allocated";
    return;
  }
  // Data may be smaller than the allocation but not larger: 640x480 into 1024x512 is accepted,
  // while 1100 wide is refused.
  if (w < 0 || h < 0 || w > textureData.allocWidth || h > textureData.allocHeight) {
    ofLogError() << "ofTexture::loadData() failed to upload " << w << "x" << h << " data to "
                 << textureData.allocWidth << "x" << textureData.allocHeight << " texture";
    return;
  }
  // Runs before the upload so that width, height, maxS and maxT describe the data now in the
  // texture.
  setExtents(w, h);

  // Rows of any width arrive unpadded.
  GLint savedAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
  // A 3-channel 8-bit image 101 pixels wide has 303-byte rows, which the default alignment of 4
  // would misread.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum target = textureData.textureTarget;
  enableTextureTarget();
  glBindTexture(target, textureData.textureId);
  if (textureData.compressionType == OF_COMPRESS_NONE) {
    // Writes only the top-left w x h corner of the padded texture.
    glTexSubImage2D(target, 0, 0, 0, w, h, glFormat, textureData.glType, data);
  } else {
    // Compressed and mipmapped uploads are not supported: only the sampling is prepared.
    glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  disableTextureTarget();
  // Restores the caller's alignment so later uploads elsewhere are unaffected.
  glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
  textureData.flipTexture = false;
}

// Records the size of the data last loaded. Drawing and getCoordFromPoint depend on width, height,
// maxS and maxT.
void ofTexture::setExtents(int w, int h) {
  textureData.width = w;
  textureData.height = h;
  textureData.maxS = w / textureData.allocWidth;
  textureData.maxT = h / textureData.allocHeight;
}

void ofTexture::loadScreenData(int x, int y, int w, int h) {
  // Screen copies land bottom-up; drawSubsection swaps top and bottom while this is set.
  textureData.flipTexture = true;
  if (!textureData.allocated || w < 0 || h < 0 || w > textureData.allocWidth ||
      h > textureData.allocHeight) {
    ofLogError() << "image data too big for allocated texture. not uploading...";
    return;
  }
  setExtents(w, h);
  enableTextureTarget();
  glBindTexture(textureData.textureTarget, textureData.textureId);
  // GL counts framebuffer rows from the bottom. With a 768-pixel viewport, y=100 and h=200 read
  // from row 768-100-200 = 468.
  glCopyTexSubImage2D(textureData.textureTarget, 0, 0, 0, x, ofGetViewportHeight() - y - h, w, h);
  disableTextureTarget();
}

void ofTexture::clear() {
  // Drops this object's hold on its own name, deleting it if this was the last holder, but never
  // touches an external name. Sizes and formats stay recorded.
  if (!textureData.externalTextureId) release(textureData.textureId);
  textureData.externalTextureId = false;
  textureData.textureId = 0;
  textureData.allocated = false;
}

void ofTexture::setUseExternalTextureID(GLuint externalTextureId) {
  // Our own name is released first. The external name is then held without counting, so no
  // destructor or clear deletes it.
  clear();
  textureData.textureId = externalTextureId;
  textureData.allocated = true;
  textureData.externalTextureId = true;
}

ofTextureData& ofTexture::getTextureData() {
  // Forwards to the const version so the unallocated warning is logged in one place.
  return const_cast<ofTextureData&>(static_cast<const ofTexture&>(*this).getTextureData());
}

const ofTextureData& ofTexture::getTextureData() const {
  // Logs the warning but still returns the record.
  if (!textureData.allocated) ofLogError() << "getTextureData() - texture has not been allocated";
  return textureData;
}

void ofTexture::bind() {
  enableTextureTarget();
  glBindTexture(textureData.textureTarget, textureData.textureId);
  // The texture matrix is scaled by width/allocWidth and height/allocHeight, so coordinates 0..1
  // span the data rather than the padding.
  if (normalizedTexCoords) {
    ofSetMatrixMode(OF_MATRIX_TEXTURE);
    // Pushed here and popped in unbind. Both leave the matrix mode at modelview.
    ofPushMatrix();
    ofLoadIdentityMatrix();
    ofScale(textureData.width / textureData.allocWidth,
            textureData.height / textureData.allocHeight, 1);
    ofSetMatrixMode(OF_MATRIX_MODELVIEW);
  }
}

void ofTexture::unbind() {
  glBindTexture(textureData.textureTarget, 0);
  disableTextureTarget();
  if (normalizedTexCoords) {
    ofSetMatrixMode(OF_MATRIX_TEXTURE);
    ofPopMatrix();
    ofSetMatrixMode(OF_MATRIX_MODELVIEW);
  }
}

void ofTexture::enableTextureTarget() {
  // Only the fixed pipeline enables a texture target. Under shaders, binding the texture is
  // enough.
  if (ofGLIsFixedPipeline()) glEnable(textureData.textureTarget);
}

void ofTexture::disableTextureTarget() {
  if (ofGLIsFixedPipeline()) glDisable(textureData.textureTarget);
}

void ofTexture::setTextureWrap(GLint wrapModeHorizontal, GLint wrapModeVertical) {
  // Binding first makes the parameters apply to this texture. Unbind leaves the target bound to 0,
  // not to whatever was bound before.
  bind();
  glTexParameterf(textureData.textureTarget, GL_TEXTURE_WRAP_S, wrapModeHorizontal);
  glTexParameterf(textureData.textureTarget, GL_TEXTURE_WRAP_T, wrapModeVertical);
  unbind();
}

void ofTexture::setTextureMinMagFilter(GLint minFilter, GLint magFilter) {
  bind();
  glTexParameteri(textureData.textureTarget, GL_TEXTURE_MAG_FILTER, magFilter);
  glTexParameteri(textureData.textureTarget, GL_TEXTURE_MIN_FILTER, minFilter);
  unbind();
}

void ofTexture::setCompression(ofTexCompression compression) {
  // Only recorded here; uploadData reads it to choose between a plain upload and preparing mipmap
  // sampling.
  textureData.compressionType = compression;
}

// Percent anchors are fractions of the drawn size: 0.5, 0.5 on a 200x100 draw shifts the quad by
// 100, 50, centring it on x, y.
void ofTexture::setAnchorPercent(float xPct, float yPct) {
  anchor.set(xPct, yPct, 0);
  anchorIsPercent = true;
}

void ofTexture::setAnchorPoint(float x, float y) {
  // Point anchors are in pixels, whatever size is drawn.
  anchor.set(x, y, 0);
  anchorIsPercent = false;
}

void ofTexture::resetAnchor() {
  anchor.set(0, 0, 0);
  anchorIsPercent = false;
}

// Maps a pixel position to a texture coordinate. For example, width 640 with maxS 0.625 maps x=320
// to 0.3125.
ofVec3f ofTexture::getCoordFromPoint(float xPos, float yPos) const {
  if (!textureData.allocated) return ofVec3f(0, 0, 0);
  return ofVec3f(xPos / textureData.width * textureData.maxS,
                 yPos / textureData.height * textureData.maxT, 0);
}

ofVec3f ofTexture::getCoordFromPercent(float xPct, float yPct) const {
  if (!textureData.allocated) return ofVec3f(0, 0, 0);
  return ofVec3f(xPct * textureData.maxS, yPct * textureData.maxT, 0);
}

// These overloads fill in z=0 and use the whole texture as the source rectangle.
void ofTexture::draw(float x, float y) { draw(x, y, 0, getWidth(), getHeight()); }

void ofTexture::draw(float x, float y, float z) { draw(x, y, z, getWidth(), getHeight()); }

void ofTexture::draw(float x, float y, float w, float h) { draw(x, y, 0, w, h); }

void ofTexture::draw(float x, float y, float z, float w, float h) {
  drawSubsection(x, y, z, w, h, 0, 0, getWidth(), getHeight());
}

// With no source size given, the source rectangle takes the drawn size, so the drawing is 1:1.
void ofTexture::drawSubsection(float x, float y, float w, float h, float sx, float sy) {
  drawSubsection(x, y, 0, w, h, sx, sy, w, h);
}

void ofTexture::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy) {
  drawSubsection(x, y, z, w, h, sx, sy, w, h);
}

void ofTexture::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                               float sh) {
  drawSubsection(x, y, 0, w, h, sx, sy, sw, sh);
}

ofVec2f ofTexture::edgeInset() const {
  if (!edgeHackEnabled || textureData.textureTarget != GL_TEXTURE_2D) return ofVec2f(0, 0);
  // The inset is one texel of the allocation, e.g. 1/1024 for a 1024-wide texture. It is added at
  // the low edges and subtracted at the high ones.
  return ofVec2f(1.0f / textureData.allocWidth, 1.0f / textureData.allocHeight);
}

void ofTexture::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy,
                               float sw, float sh) {
  if (!textureData.allocated) return;
  float left = 0, right = w;
  // When the texture is flipped, top and bottom swap so a bottom-up screen copy shows upright.
  float top = textureData.flipTexture ? h : 0;
  float bottom = textureData.flipTexture ? 0 : h;
  if (ofGetRectMode() == OF_RECTMODE_CENTER) {
    // In centre mode the quad spans -w/2..w/2 and -h/2..h/2 around x, y.
    left = -w / 2;
    right = w / 2;
    top = -h / 2;
    bottom = h / 2;
  }
  const float anchorX = anchorIsPercent ? w * anchor.x : anchor.x;
  const float anchorY = anchorIsPercent ? h * anchor.y : anchor.y;
  // The anchor is subtracted from every corner: an anchor of 10, 20 starts the quad at -10, -20
  // relative to x, y.
  left -= anchorX;
  right -= anchorX;
  top -= anchorY;
  bottom -= anchorY;

  const ofVec2f inset = edgeInset();
  const float offS = inset.x, offT = inset.y;
  // The source corners, given in pixels, become texture coordinates, then are pulled inwards by
  // the inset.
  const ofVec3f topLeft = getCoordFromPoint(sx, sy);
  const ofVec3f bottomRight = getCoordFromPoint(sx + sw, sy + sh);
  const float s0 = topLeft.x + offS, t0 = topLeft.y + offT;
  const float s1 = bottomRight.x - offS, t1 = bottomRight.y - offT;

  // The translation is pushed so the corners stay local and the caller's matrix comes back
  // afterwards.
  ofPushMatrix();
  ofTranslate(x, y, z);
  // Fan order is top-left, top-right, bottom-right, bottom-left, matching the coordinates set
  // below.
  quad.setVertex(0, ofVec3f(left, top, 0));
  quad.setVertex(1, ofVec3f(right, top, 0));
  quad.setVertex(2, ofVec3f(right, bottom, 0));
  quad.setVertex(3, ofVec3f(left, bottom, 0));
  quad.setTexCoord(0, ofVec2f(s0, t0));
  quad.setTexCoord(1, ofVec2f(s1, t0));
  quad.setTexCoord(2, ofVec2f(s1, t1));
  quad.setTexCoord(3, ofVec2f(s0, t1));
  drawQuad();
  ofPopMatrix();
}

void ofTexture::draw(const ofPoint& p1, const ofPoint& p2, const ofPoint& p3, const ofPoint& p4) {
  if (!textureData.allocated) return;
  // An RGBA texture shows its transparency even when the style has blending off.
  const bool blendForThisDraw =
      textureData.glFormat == GL_RGBA && ofGetStyle().blendMode == OF_BLENDMODE_DISABLED;
  // Blending is turned on only for this draw and turned off again after it.
  if (blendForThisDraw) ofEnableAlphaBlending();

  const ofVec2f inset = edgeInset();
  const float offS = inset.x, offT = inset.y;
  const float maxS = textureData.maxS, maxT = textureData.maxT;
  quad.setVertex(0, ofVec3f(p1.x, p1.y, 0));
  quad.setVertex(1, ofVec3f(p2.x, p2.y, 0));
  quad.setVertex(2, ofVec3f(p3.x, p3.y, 0));
  quad.setVertex(3, ofVec3f(p4.x, p4.y, 0));
  // The whole data area is mapped onto p1..p4 in fan order, so the points must go around the quad.
  quad.setTexCoord(0, ofVec2f(offS, offT));
  quad.setTexCoord(1, ofVec2f(maxS - offS, offT));
  quad.setTexCoord(2, ofVec2f(maxS - offS, maxT - offT));
  quad.setTexCoord(3, ofVec2f(offS, maxT - offT));
  drawQuad();

  if (blendForThisDraw) ofDisableAlphaBlending();
}

void ofTexture::drawQuad() {
  // Unit 0 is made active so the texture lands there, whatever unit was active before.
  glActiveTexture(GL_TEXTURE0);
  bind();
  quad.draw();
  unbind();
}
