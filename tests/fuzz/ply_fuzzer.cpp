// ply_fuzzer: libFuzzer entry point for the PLY reader (ofMesh::loadPly). Each input is read into
// a mesh that already holds data; the harness traps when a refused file changed the mesh, when an
// accepted one left an index pointing past the vertices or holds a number that is not finite, or
// when an accepted mesh does not load back from its own ASCII save. Crashes, leaks and
// out-of-bounds accesses are the sanitizers' part.
// Logging is silenced: every refusal logs two lines, which would swamp the run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofMesh.h"

namespace {

bool sameLists(const ofMesh& a, const ofMesh& b) {
  return a.getVertices() == b.getVertices() && a.getNormals() == b.getNormals() &&
         a.getTexCoords() == b.getTexCoords() && a.getIndices() == b.getIndices() &&
         a.getNumColors() == b.getNumColors() && a.getName() == b.getName() &&
         a.getMode() == b.getMode();
}

bool allFinite(const ofMesh& mesh) {
  for (const ofVec3f& v : mesh.getVertices()) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  for (const ofVec3f& n : mesh.getNormals()) {
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return false;
  }
  for (const ofVec2f& t : mesh.getTexCoords()) {
    if (!std::isfinite(t.x) || !std::isfinite(t.y)) return false;
  }
  for (const ofFloatColor& c : mesh.getColors()) {
    for (float component : {c.r, c.g, c.b, c.a}) {
      if (!std::isfinite(component)) return false;
    }
  }
  return true;
}

ofMesh startingMesh() {
  ofMesh mesh(OF_PRIMITIVE_TRIANGLES, {ofVec3f(1, 2, 3), ofVec3f(4, 5, 6), ofVec3f(7, 8, 9)});
  mesh.addColor(ofFloatColor(1, 0, 0, 1));
  mesh.addTriangle(0, 1, 2);
  mesh.setName("fuzz");
  return mesh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    ofSetLogLevel(OF_LOG_SILENT);
    return true;
  }();
  (void)silenced;

  const ofBuffer input(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
  const ofMesh before = startingMesh();
  ofMesh mesh = before;
  if (!mesh.loadPly(input)) {
    if (!sameLists(mesh, before)) __builtin_trap();
    return 0;
  }

  const ofMesh& loaded = mesh;
  for (ofIndexType index : loaded.getIndices()) {
    if (index >= loaded.getNumVertices()) __builtin_trap();
  }
  if (!allFinite(loaded)) __builtin_trap();
  // Unindexed triangles are saved as consecutive vertex triples, which need 16-bit positions.
  if (loaded.getNumVertices() <= 65536) {
    const std::size_t savedIndices =
        loaded.hasIndices() ? loaded.getNumIndices() : loaded.getNumVertices() / 3 * 3;
    ofBuffer saved;
    ofMesh reloaded;
    if (!loaded.savePly(saved, false) || !reloaded.loadPly(saved) ||
        reloaded.getNumVertices() != loaded.getNumVertices() ||
        reloaded.getNumIndices() != savedIndices) {
      __builtin_trap();
    }
  }
  return 0;
}
