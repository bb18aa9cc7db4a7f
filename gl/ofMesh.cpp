// ofMesh: list operations, changed flags, use switches and drawing. PLY reading and writing live
// in ofMeshPly.cpp.
#include "ofMesh.h"

#include "ofBaseRenderer.h"
#include "ofGraphics.h"
#include "ofLog.h"

namespace {

// Every list is edited the same way: the edit happens only when the position exists, else the
// list's message is logged and nothing changes.
template <typename T>
void removeAt(std::vector<T>& list, ofIndexType i, bool& changed, const char* listName) {
  // Positions are unsigned, so only an index at or past the end is refused; with a list of 3,
  // index 3 logs and leaves both the list and its flag as they were. Only this list shrinks: the
  // other lists and the stored index values are not touched.
  if (i < list.size()) {
    list.erase(list.begin() + i);
    changed = true;
  } else {
    ofLogError() << "Trying to remove " << listName
                 << " out of range of this mesh. Taking no action.";
  }
}

// The caller must pass a pointer to count items. The flag is set even when count is 0, so adding
// an empty vector still reports a change.
template <typename T>
void appendAll(std::vector<T>& list, const T* items, std::size_t count, bool& changed) {
  if (count > 0) list.insert(list.end(), items, items + count);
  changed = true;
}

// Returns the flag's previous value and lowers it, so a second query returns false until the next
// edit raises it again.
bool readAndClear(bool& flag) {
  bool was = flag;
  flag = false;
  return was;
}

// The flag is raised even when the list was already empty; clear() avoids that by calling this
// only for non-empty lists.
template <typename T>
void clearList(std::vector<T>& list, bool& changed) {
  list.clear();
  changed = true;
}

}  // namespace

// All changed flags start false, so a new mesh reports no change until its first edit. Every use
// switch starts on.
ofMesh::ofMesh()
    : vertsChanged(false),
      colorsChanged(false),
      normalsChanged(false),
      texCoordsChanged(false),
      indicesChanged(false),
      mode(OF_PRIMITIVE_TRIANGLES),
      useColors(true),
      useTextures(true),
      useNormals(true),
      useIndices(true) {}

// The mesh starts with both the index flag (through setMode) and the vertex flag (through
// addVertices) raised, even when verts is empty.
ofMesh::ofMesh(ofPrimitiveMode mode, const std::vector<ofVec3f>& verts) : ofMesh() {
  setMode(mode);
  addVertices(verts);
}

ofMesh::~ofMesh() = default;

void ofMesh::enableColors() { useColors = true; }
void ofMesh::enableTextures() { useTextures = true; }
void ofMesh::enableNormals() { useNormals = true; }
void ofMesh::enableIndices() { useIndices = true; }
void ofMesh::disableColors() { useColors = false; }
void ofMesh::disableTextures() { useTextures = false; }
void ofMesh::disableNormals() { useNormals = false; }
void ofMesh::disableIndices() { useIndices = false; }
bool ofMesh::usingColors() const { return useColors; }
bool ofMesh::usingTextures() const { return useTextures; }
bool ofMesh::usingNormals() const { return useNormals; }
bool ofMesh::usingIndices() const { return useIndices; }

void ofMesh::draw(ofPolyRenderMode renderType) {
  // Only the colour, texture and normal switches are passed as arguments; the mesh itself goes by
  // reference.
  ofGetCurrentRenderer()->draw(*this, renderType, useColors, useTextures, useNormals);
}
// The same as drawFaces().
void ofMesh::draw() { draw(OF_MESH_FILL); }
void ofMesh::drawFaces() { draw(OF_MESH_FILL); }
void ofMesh::drawWireframe() { draw(OF_MESH_WIREFRAME); }
void ofMesh::drawVertices() { draw(OF_MESH_POINTS); }

void ofMesh::setMode(ofPrimitiveMode newMode) {
  mode = newMode;
  // A new mode counts as an index change, so a consumer polling haveIndicesChanged() also sees
  // mode changes.
  indicesChanged = true;
}
ofPrimitiveMode ofMesh::getMode() const { return mode; }
void ofMesh::setName(const std::string& newName) { name = newName; }
const std::string& ofMesh::getName() const { return name; }

// The mode, name and use switches are kept.
void ofMesh::clear() {
  if (!vertices.empty()) clearVertices();
  if (!colors.empty()) clearColors();
  if (!normals.empty()) clearNormals();
  if (!texCoords.empty()) clearTexCoords();
  if (!indices.empty()) clearIndices();
}
void ofMesh::clearVertices() { clearList(vertices, vertsChanged); }
void ofMesh::clearColors() { clearList(colors, colorsChanged); }
void ofMesh::clearNormals() { clearList(normals, normalsChanged); }
void ofMesh::clearTexCoords() { clearList(texCoords, texCoordsChanged); }
void ofMesh::clearIndices() { clearList(indices, indicesChanged); }

// Replaces any existing indices with one per vertex in order. For example, 4 vertices give 0, 1,
// 2, 3.
void ofMesh::setupIndicesAuto() {
  indicesChanged = true;
  indices.resize(vertices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<ofIndexType>(i);
}

// Returns the plain mean of the positions. For example, (0,0,0), (2,0,0) and (1,3,0) sum to
// (3,3,0), which divided by 3 gives (1,1,0).
ofVec3f ofMesh::getCentroid() const {
  if (vertices.empty()) {
    ofLogWarning() << "Called ofMesh::getCentroid() on mesh with zero vertices, returned "
                      "ofPoint(0, 0, 0)";
    return ofVec3f(0, 0, 0);
  }
  ofVec3f sum(0, 0, 0);
  for (const ofVec3f& v : vertices) sum += v;
  return sum / static_cast<float>(vertices.size());
}

// These are not const because reading the flag also clears it. Two consumers polling the same mesh
// split the reports between them.
bool ofMesh::haveVertsChanged() { return readAndClear(vertsChanged); }
bool ofMesh::haveColorsChanged() { return readAndClear(colorsChanged); }
bool ofMesh::haveNormalsChanged() { return readAndClear(normalsChanged); }
bool ofMesh::haveTexCoordsChanged() { return readAndClear(texCoordsChanged); }
bool ofMesh::haveIndicesChanged() { return readAndClear(indicesChanged); }

// These report whether a list has entries. The changed flags are separate and can be raised on an
// empty list.
bool ofMesh::hasVertices() const { return !vertices.empty(); }
bool ofMesh::hasColors() const { return !colors.empty(); }
bool ofMesh::hasNormals() const { return !normals.empty(); }
bool ofMesh::hasTexCoords() const { return !texCoords.empty(); }
bool ofMesh::hasIndices() const { return !indices.empty(); }

std::size_t ofMesh::getNumVertices() const { return vertices.size(); }
std::size_t ofMesh::getNumColors() const { return colors.size(); }
std::size_t ofMesh::getNumNormals() const { return normals.size(); }
std::size_t ofMesh::getNumTexCoords() const { return texCoords.size(); }
std::size_t ofMesh::getNumIndices() const { return indices.size(); }

// The single vertex is passed as a one-element array.
void ofMesh::addVertex(const ofVec3f& v) { appendAll(vertices, &v, 1, vertsChanged); }
void ofMesh::addVertices(const std::vector<ofVec3f>& verts) {
  appendAll(vertices, verts.data(), verts.size(), vertsChanged);
}
void ofMesh::addVertices(const ofVec3f* verts, std::size_t count) {
  appendAll(vertices, verts, count, vertsChanged);
}
// The index is not checked, so it must be below getNumVertices(). Unlike the other setters, this
// one raises the index flag as well as its own.
void ofMesh::setVertex(ofIndexType i, const ofVec3f& v) {
  vertices[i] = v;
  vertsChanged = true;
  indicesChanged = true;
}
// Returns a copy, so editing the result does not change the mesh.
ofVec3f ofMesh::getVertex(ofIndexType i) const { return vertices[i]; }
void ofMesh::removeVertex(ofIndexType i) { removeAt(vertices, i, vertsChanged, "vertex"); }

void ofMesh::addColor(const ofFloatColor& c) { appendAll(colors, &c, 1, colorsChanged); }
void ofMesh::addColors(const std::vector<ofFloatColor>& cols) {
  appendAll(colors, cols.data(), cols.size(), colorsChanged);
}
void ofMesh::addColors(const ofFloatColor* cols, std::size_t count) {
  appendAll(colors, cols, count, colorsChanged);
}
void ofMesh::setColor(ofIndexType i, const ofFloatColor& c) {
  colors[i] = c;
  colorsChanged = true;
}
ofFloatColor ofMesh::getColor(ofIndexType i) const { return colors[i]; }
void ofMesh::removeColor(ofIndexType i) { removeAt(colors, i, colorsChanged, "color"); }

void ofMesh::addNormal(const ofVec3f& n) { appendAll(normals, &n, 1, normalsChanged); }
void ofMesh::addNormals(const std::vector<ofVec3f>& norms) {
  appendAll(normals, norms.data(), norms.size(), normalsChanged);
}
void ofMesh::addNormals(const ofVec3f* norms, std::size_t count) {
  appendAll(normals, norms, count, normalsChanged);
}
void ofMesh::setNormal(ofIndexType i, const ofVec3f& n) {
  normals[i] = n;
  normalsChanged = true;
}
ofVec3f ofMesh::getNormal(ofIndexType i) const { return normals[i]; }
void ofMesh::removeNormal(ofIndexType i) { removeAt(normals, i, normalsChanged, "normal"); }

void ofMesh::addTexCoord(const ofVec2f& t) { appendAll(texCoords, &t, 1, texCoordsChanged); }
void ofMesh::addTexCoords(const std::vector<ofVec2f>& tCoords) {
  appendAll(texCoords, tCoords.data(), tCoords.size(), texCoordsChanged);
}
void ofMesh::addTexCoords(const ofVec2f* tCoords, std::size_t count) {
  appendAll(texCoords, tCoords, count, texCoordsChanged);
}
void ofMesh::setTexCoord(ofIndexType i, const ofVec2f& t) {
  texCoords[i] = t;
  texCoordsChanged = true;
}
ofVec2f ofMesh::getTexCoord(ofIndexType i) const { return texCoords[i]; }
void ofMesh::removeTexCoord(ofIndexType i) { removeAt(texCoords, i, texCoordsChanged, "texCoord"); }

void ofMesh::addIndex(ofIndexType k) { appendAll(indices, &k, 1, indicesChanged); }
void ofMesh::addIndices(const std::vector<ofIndexType>& inds) {
  appendAll(indices, inds.data(), inds.size(), indicesChanged);
}
void ofMesh::addIndices(const ofIndexType* inds, std::size_t count) {
  appendAll(indices, inds, count, indicesChanged);
}
// Three separate appends, each raising the index flag. The values are not checked against the
// vertex count.
void ofMesh::addTriangle(ofIndexType a, ofIndexType b, ofIndexType c) {
  addIndex(a);
  addIndex(b);
  addIndex(c);
}
void ofMesh::setIndex(ofIndexType i, ofIndexType k) {
  indices[i] = k;
  indicesChanged = true;
}
ofIndexType ofMesh::getIndex(ofIndexType i) const { return indices[i]; }
void ofMesh::removeIndex(ofIndexType i) { removeAt(indices, i, indicesChanged, "index"); }

// The flag is raised when the reference is handed out, before the caller edits, and even if the
// caller only reads. On a non-const mesh this overload is always chosen, so use a const reference
// to read without raising it.
std::vector<ofVec3f>& ofMesh::getVertices() {
  vertsChanged = true;
  return vertices;
}
std::vector<ofFloatColor>& ofMesh::getColors() {
  colorsChanged = true;
  return colors;
}
std::vector<ofVec3f>& ofMesh::getNormals() {
  normalsChanged = true;
  return normals;
}
std::vector<ofVec2f>& ofMesh::getTexCoords() {
  texCoordsChanged = true;
  return texCoords;
}
std::vector<ofIndexType>& ofMesh::getIndices() {
  indicesChanged = true;
  return indices;
}
// Reading through these overloads leaves every flag as it is.
const std::vector<ofVec3f>& ofMesh::getVertices() const { return vertices; }
const std::vector<ofFloatColor>& ofMesh::getColors() const { return colors; }
const std::vector<ofVec3f>& ofMesh::getNormals() const { return normals; }
const std::vector<ofVec2f>& ofMesh::getTexCoords() const { return texCoords; }
const std::vector<ofIndexType>& ofMesh::getIndices() const { return indices; }

// Writing through these pointers raises no flag. Any append that makes a vector reallocate leaves
// earlier pointers dangling, as with any std::vector.
ofVec3f* ofMesh::getVerticesPointer() { return vertices.data(); }
ofFloatColor* ofMesh::getColorsPointer() { return colors.data(); }
ofVec3f* ofMesh::getNormalsPointer() { return normals.data(); }
ofVec2f* ofMesh::getTexCoordsPointer() { return texCoords.data(); }
ofIndexType* ofMesh::getIndexPointer() { return indices.data(); }
const ofVec3f* ofMesh::getVerticesPointer() const { return vertices.data(); }
const ofFloatColor* ofMesh::getColorsPointer() const { return colors.data(); }
const ofVec3f* ofMesh::getNormalsPointer() const { return normals.data(); }
const ofVec2f* ofMesh::getTexCoordsPointer() const { return texCoords.data(); }
const ofIndexType* ofMesh::getIndexPointer() const { return indices.data(); }
