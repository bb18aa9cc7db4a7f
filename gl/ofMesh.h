// ofMesh: a CPU-side container of vertex data (positions, colours, normals, texture coordinates
// and 16-bit indices) with a primitive mode. Each list has a changed flag that consumers caching
// GPU copies poll with the read-and-clear have...Changed() queries, and four switches say which
// optional lists a draw uses. Drawing hands the whole mesh to the current renderer.
// Meshes are written to PLY (ASCII or binary little-endian) and read from ASCII PLY; the reader
// treats files as untrusted input and leaves the mesh untouched on any failure.
// Limits: indices are 16-bit, so a mesh addresses at most 65536 vertices by index; positions given
// to set/get must be below the size of the list concerned.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ofColor.h"
#include "ofConstants.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

class ofBuffer;

typedef unsigned short ofIndexType;

class ofMesh {
 public:
  ofMesh();
  ofMesh(ofPrimitiveMode mode, const std::vector<ofVec3f>& verts);
  ofMesh(const ofMesh&) = default;
  ofMesh(ofMesh&&) = default;
  ofMesh& operator=(const ofMesh&) = default;
  ofMesh& operator=(ofMesh&&) = default;
  virtual ~ofMesh();

  // Which optional lists a draw uses.
  virtual void enableColors();
  virtual void enableTextures();
  virtual void enableNormals();
  virtual void enableIndices();
  virtual void disableColors();
  virtual void disableTextures();
  virtual void disableNormals();
  virtual void disableIndices();
  virtual bool usingColors() const;
  virtual bool usingTextures() const;
  virtual bool usingNormals() const;
  virtual bool usingIndices() const;

  // Hands the mesh to the current renderer.
  virtual void draw(ofPolyRenderMode renderType);
  void draw();
  void drawFaces();
  void drawWireframe();
  void drawVertices();

  void setMode(ofPrimitiveMode mode);
  ofPrimitiveMode getMode() const;
  void setName(const std::string& name);
  const std::string& getName() const;

  // Empties every non-empty list and flags it; lists already empty keep their flags.
  void clear();
  void clearVertices();
  void clearColors();
  void clearNormals();
  void clearTexCoords();
  void clearIndices();

  // indices = 0, 1, ..., vertex count - 1.
  void setupIndicesAuto();
  ofVec3f getCentroid() const;

  // Read-and-clear: each change is reported once.
  bool haveVertsChanged();
  bool haveColorsChanged();
  bool haveNormalsChanged();
  bool haveTexCoordsChanged();
  bool haveIndicesChanged();

  bool hasVertices() const;
  bool hasColors() const;
  bool hasNormals() const;
  bool hasTexCoords() const;
  bool hasIndices() const;

  std::size_t getNumVertices() const;
  std::size_t getNumColors() const;
  std::size_t getNumNormals() const;
  std::size_t getNumTexCoords() const;
  std::size_t getNumIndices() const;

  void addVertex(const ofVec3f& v);
  void addVertices(const std::vector<ofVec3f>& verts);
  void addVertices(const ofVec3f* verts, std::size_t count);
  void setVertex(ofIndexType i, const ofVec3f& v);  // also flags the indices
  ofVec3f getVertex(ofIndexType i) const;
  void removeVertex(ofIndexType i);

  void addColor(const ofFloatColor& c);
  void addColors(const std::vector<ofFloatColor>& cols);
  void addColors(const ofFloatColor* cols, std::size_t count);
  void setColor(ofIndexType i, const ofFloatColor& c);
  ofFloatColor getColor(ofIndexType i) const;
  void removeColor(ofIndexType i);

  void addNormal(const ofVec3f& n);
  void addNormals(const std::vector<ofVec3f>& norms);
  void addNormals(const ofVec3f* norms, std::size_t count);
  void setNormal(ofIndexType i, const ofVec3f& n);
  ofVec3f getNormal(ofIndexType i) const;
  void removeNormal(ofIndexType i);

  void addTexCoord(const ofVec2f& t);
  void addTexCoords(const std::vector<ofVec2f>& tCoords);
  void addTexCoords(const ofVec2f* tCoords, std::size_t count);
  void setTexCoord(ofIndexType i, const ofVec2f& t);
  ofVec2f getTexCoord(ofIndexType i) const;
  void removeTexCoord(ofIndexType i);

  void addIndex(ofIndexType k);
  void addIndices(const std::vector<ofIndexType>& inds);
  void addIndices(const ofIndexType* inds, std::size_t count);
  void addTriangle(ofIndexType a, ofIndexType b, ofIndexType c);
  void setIndex(ofIndexType i, ofIndexType k);
  ofIndexType getIndex(ofIndexType i) const;
  void removeIndex(ofIndexType i);

  // The lists themselves; the modifiable overloads flag their list as changed.
  std::vector<ofVec3f>& getVertices();
  std::vector<ofFloatColor>& getColors();
  std::vector<ofVec3f>& getNormals();
  std::vector<ofVec2f>& getTexCoords();
  std::vector<ofIndexType>& getIndices();
  const std::vector<ofVec3f>& getVertices() const;
  const std::vector<ofFloatColor>& getColors() const;
  const std::vector<ofVec3f>& getNormals() const;
  const std::vector<ofVec2f>& getTexCoords() const;
  const std::vector<ofIndexType>& getIndices() const;

  // First elements, for client arrays; no flag is touched. Null when the list is empty.
  ofVec3f* getVerticesPointer();
  ofFloatColor* getColorsPointer();
  ofVec3f* getNormalsPointer();
  ofVec2f* getTexCoordsPointer();
  ofIndexType* getIndexPointer();
  const ofVec3f* getVerticesPointer() const;
  const ofFloatColor* getColorsPointer() const;
  const ofVec3f* getNormalsPointer() const;
  const ofVec2f* getTexCoordsPointer() const;
  const ofIndexType* getIndexPointer() const;

  // PLY files. Colours, texture coordinates and normals that are present must have an entry per
  // vertex when saving (else nothing is written). Loading accepts ASCII only, from a regular
  // file, with finite numbers; on failure (including too little memory) it logs and keeps the
  // mesh as it was. Its memory is the file once plus the new mesh. savePly/loadPly do the same
  // in memory.
  bool save(const std::string& path, bool useBinary = false) const;
  bool load(const std::string& path);
  bool savePly(ofBuffer& out, bool useBinary) const;
  bool loadPly(const ofBuffer& source);

 private:
  std::vector<ofVec3f> vertices;
  std::vector<ofFloatColor> colors;
  std::vector<ofVec3f> normals;
  std::vector<ofVec2f> texCoords;
  std::vector<ofIndexType> indices;

  bool vertsChanged;
  bool colorsChanged;
  bool normalsChanged;
  bool texCoordsChanged;
  bool indicesChanged;

  ofPrimitiveMode mode;
  std::string name;

  bool useColors;
  bool useTextures;
  bool useNormals;
  bool useIndices;
};
