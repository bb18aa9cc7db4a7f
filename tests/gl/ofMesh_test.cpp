// ofMesh list operations, changed flags, use switches and centroid (no GL needed).
#include "ofMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LogCapture.h"

namespace {

// Reads (and so clears) all five changed flags, in list order.
std::vector<bool> takeFlags(ofMesh& mesh) {
  return {mesh.haveVertsChanged(), mesh.haveColorsChanged(), mesh.haveNormalsChanged(),
          mesh.haveTexCoordsChanged(), mesh.haveIndicesChanged()};
}

// What takeFlags returns when no flag is raised, in the same five-list order.
const std::vector<bool> kNoFlags = {false, false, false, false, false};

// Three vertices with one colour, normal and texture coordinate each, six indices; flags cleared.
ofMesh filledMesh() {
  ofMesh mesh;
  mesh.addVertices({ofVec3f(0, 0, 0), ofVec3f(1, 0, 0), ofVec3f(0, 1, 0)});
  mesh.addColors({ofFloatColor(1, 0, 0, 1), ofFloatColor(0, 1, 0, 1), ofFloatColor(0, 0, 1, 1)});
  mesh.addNormals({ofVec3f(0, 0, 1), ofVec3f(0, 0, 1), ofVec3f(0, 0, 1)});
  mesh.addTexCoords({ofVec2f(0, 0), ofVec2f(1, 0), ofVec2f(0, 1)});
  mesh.addIndices({0, 1, 2, 2, 1, 0});
  // Clears the flags raised while the mesh was filled, so each test sees only the flags raised by
  // its own edits. The lists hold 3 + 3 + 3 + 3 + 6 = 18 elements.
  takeFlags(mesh);
  return mesh;
}

TEST(ofMeshTest, StartsEmptyWithTrianglesAndAllSwitchesOn) {
  ofMesh mesh;
  EXPECT_FALSE(mesh.hasVertices() || mesh.hasColors() || mesh.hasNormals() || mesh.hasTexCoords() ||
               mesh.hasIndices());
  EXPECT_EQ(mesh.getMode(), OF_PRIMITIVE_TRIANGLES);
  EXPECT_TRUE(mesh.usingColors() && mesh.usingTextures() && mesh.usingNormals() &&
              mesh.usingIndices());
  EXPECT_EQ(takeFlags(mesh), kNoFlags);
  // A default mesh has an empty vertex list, and its data pointer is null.
  EXPECT_EQ(mesh.getVerticesPointer(), nullptr);
}

TEST(ofMeshTest, ModeAndVerticesConstructorFlagsBoth) {
  ofMesh mesh(OF_PRIMITIVE_LINES, {ofVec3f(1, 2, 3), ofVec3f(4, 5, 6)});
  EXPECT_EQ(mesh.getMode(), OF_PRIMITIVE_LINES);
  EXPECT_EQ(mesh.getNumVertices(), 2u);
  EXPECT_EQ(mesh.getVertex(1), ofVec3f(4, 5, 6));
  // This constructor raises the indices flag along with the vertices flag, although it adds no
  // index.
  EXPECT_EQ(takeFlags(mesh), (std::vector<bool>{true, false, false, false, true}));
}

TEST(ofMeshTest, ChangedFlagIsReportedOnce) {
  ofMesh mesh;
  mesh.addVertex(ofVec3f(1, 1, 1));
  EXPECT_TRUE(mesh.haveVertsChanged());
  // The first read returns the raised flag and clears it; the second finds it cleared.
  EXPECT_FALSE(mesh.haveVertsChanged());
}

TEST(ofMeshTest, ClearOnEmptyMeshKeepsFlags) {
  ofMesh mesh;
  mesh.clear();
  EXPECT_EQ(takeFlags(mesh), kNoFlags);

  // A flag raised on an empty list survives clear(); a non-empty list is emptied and flagged.
  mesh.addVertex(ofVec3f(1, 2, 3));
  // Clears the flag raised by addVertex.
  takeFlags(mesh);
  // The non-const getter raises the colours flag on an empty list. clear() then flags the
  // non-empty vertex list and leaves the colours flag raised.
  mesh.getColors();
  mesh.clear();
  EXPECT_FALSE(mesh.hasVertices());
  EXPECT_EQ(takeFlags(mesh), (std::vector<bool>{true, true, false, false, false}));
}

TEST(ofMeshTest, ClearEmptiesEveryListAndFlagsIt) {
  ofMesh mesh = filledMesh();
  mesh.clear();
  EXPECT_FALSE(mesh.hasVertices() || mesh.hasColors() || mesh.hasNormals() || mesh.hasTexCoords() ||
               mesh.hasIndices());
  EXPECT_EQ(takeFlags(mesh), std::vector<bool>(5, true));
}

TEST(ofMeshTest, ClearOneListFlagsItEvenWhenEmpty) {
  // The member pointers are listed in takeFlags order, so the position of each clear call in this
  // list matches the flag it should raise.
  const std::vector<std::function<void(ofMesh&)>> clears = {
      &ofMesh::clearVertices, &ofMesh::clearColors, &ofMesh::clearNormals, &ofMesh::clearTexCoords,
      &ofMesh::clearIndices};
  for (std::size_t list = 0; list < clears.size(); ++list) {
    ofMesh mesh;
    clears[list](mesh);
    std::vector<bool> expected = kNoFlags;
    expected[list] = true;
    EXPECT_EQ(takeFlags(mesh), expected) << "list " << list;
  }
}

TEST(ofMeshTest, EveryEditFlagsItsOwnList) {
  struct Case {
    const char* name;
    std::function<void(ofMesh&)> edit;
    std::vector<bool> flags;  // vertices, colors, normals, texCoords, indices
  };
  const ofVec3f v(7, 8, 9);
  const ofFloatColor c(0.5f, 0.25f, 0.125f, 1);
  const ofVec2f t(0.5f, 0.5f);
  // Declared with ofIndexType so the pointer overload of addIndices receives the matching element
  // type.
  const ofIndexType k = 1;
  // setVertex, setMode and setupIndicesAuto also raise the indices flag, and each non-const list
  // getter raises its own list's flag without changing the list.
  const std::vector<Case> cases = {
      {"addVertex", [&](ofMesh& m) { m.addVertex(v); }, {1, 0, 0, 0, 0}},
      {"addVertices list",
       [&](ofMesh& m) {
         m.addVertices({v, v});
       },
       {1, 0, 0, 0, 0}},
      {"addVertices pointer", [&](ofMesh& m) { m.addVertices(&v, 1); }, {1, 0, 0, 0, 0}},
      {"setVertex", [&](ofMesh& m) { m.setVertex(0, v); }, {1, 0, 0, 0, 1}},
      {"addColor", [&](ofMesh& m) { m.addColor(c); }, {0, 1, 0, 0, 0}},
      {"addColors list", [&](ofMesh& m) { m.addColors({c}); }, {0, 1, 0, 0, 0}},
      {"addColors pointer", [&](ofMesh& m) { m.addColors(&c, 1); }, {0, 1, 0, 0, 0}},
      {"setColor", [&](ofMesh& m) { m.setColor(0, c); }, {0, 1, 0, 0, 0}},
      {"addNormal", [&](ofMesh& m) { m.addNormal(v); }, {0, 0, 1, 0, 0}},
      {"addNormals list", [&](ofMesh& m) { m.addNormals({v}); }, {0, 0, 1, 0, 0}},
      {"addNormals pointer", [&](ofMesh& m) { m.addNormals(&v, 1); }, {0, 0, 1, 0, 0}},
      {"setNormal", [&](ofMesh& m) { m.setNormal(0, v); }, {0, 0, 1, 0, 0}},
      {"addTexCoord", [&](ofMesh& m) { m.addTexCoord(t); }, {0, 0, 0, 1, 0}},
      {"addTexCoords list", [&](ofMesh& m) { m.addTexCoords({t}); }, {0, 0, 0, 1, 0}},
      {"addTexCoords pointer", [&](ofMesh& m) { m.addTexCoords(&t, 1); }, {0, 0, 0, 1, 0}},
      {"setTexCoord", [&](ofMesh& m) { m.setTexCoord(0, t); }, {0, 0, 0, 1, 0}},
      {"addIndex", [&](ofMesh& m) { m.addIndex(k); }, {0, 0, 0, 0, 1}},
      {"addIndices list", [&](ofMesh& m) { m.addIndices({k}); }, {0, 0, 0, 0, 1}},
      {"addIndices pointer", [&](ofMesh& m) { m.addIndices(&k, 1); }, {0, 0, 0, 0, 1}},
      {"addTriangle", [&](ofMesh& m) { m.addTriangle(0, 1, 2); }, {0, 0, 0, 0, 1}},
      {"setIndex", [&](ofMesh& m) { m.setIndex(0, k); }, {0, 0, 0, 0, 1}},
      {"setMode", [&](ofMesh& m) { m.setMode(OF_PRIMITIVE_POINTS); }, {0, 0, 0, 0, 1}},
      {"setupIndicesAuto", [&](ofMesh& m) { m.setupIndicesAuto(); }, {0, 0, 0, 0, 1}},
      {"getVertices", [&](ofMesh& m) { m.getVertices(); }, {1, 0, 0, 0, 0}},
      {"getColors", [&](ofMesh& m) { m.getColors(); }, {0, 1, 0, 0, 0}},
      {"getNormals", [&](ofMesh& m) { m.getNormals(); }, {0, 0, 1, 0, 0}},
      {"getTexCoords", [&](ofMesh& m) { m.getTexCoords(); }, {0, 0, 0, 1, 0}},
      {"getIndices", [&](ofMesh& m) { m.getIndices(); }, {0, 0, 0, 0, 1}},
  };
  for (const Case& test : cases) {
    // A fresh filled mesh with its flags cleared, so each case shows only what its edit raised.
    ofMesh mesh = filledMesh();
    test.edit(mesh);
    EXPECT_EQ(takeFlags(mesh), test.flags) << test.name;
  }
}

TEST(ofMeshTest, ReadsChangeNoFlag) {
  ofMesh mesh = filledMesh();
  // List getters are called through the const view, because the non-const getters raise flags. The
  // pointer getters below are called on the non-const mesh and must raise none.
  const ofMesh& view = mesh;
  EXPECT_EQ(mesh.getVertex(1), ofVec3f(1, 0, 0));
  EXPECT_EQ(mesh.getColor(2).b, 1.0f);
  EXPECT_EQ(mesh.getNormal(0), ofVec3f(0, 0, 1));
  EXPECT_EQ(mesh.getTexCoord(2), ofVec2f(0, 1));
  EXPECT_EQ(mesh.getIndex(3), 2);
  EXPECT_EQ(view.getVertices().size(), 3u);
  // 3 colours + 3 normals + 3 texture coordinates + 6 indices = 15.
  EXPECT_EQ(view.getColors().size() + view.getNormals().size() + view.getTexCoords().size() +
                view.getIndices().size(),
            15u);
  EXPECT_EQ(mesh.getVerticesPointer()[2], ofVec3f(0, 1, 0));
  EXPECT_EQ(mesh.getIndexPointer()[1], 1);
  EXPECT_NE(mesh.getColorsPointer(), nullptr);
  EXPECT_NE(mesh.getNormalsPointer(), nullptr);
  EXPECT_NE(mesh.getTexCoordsPointer(), nullptr);
  EXPECT_EQ(takeFlags(mesh), kNoFlags);
}

TEST(ofMeshTest, RemoveIndexErasesThatIndexOnly) {
  ofMesh mesh;
  mesh.addVertices({ofVec3f(0, 0, 0), ofVec3f(1, 0, 0), ofVec3f(0, 1, 0)});
  mesh.addIndices({0, 1, 2, 0, 2, 1});
  // Clears the flag raised by addIndices, so the next check sees only the removal.
  mesh.haveIndicesChanged();
  const ofMesh& view = mesh;
  mesh.removeIndex(5);
  EXPECT_EQ(view.getIndices(), (std::vector<ofIndexType>{0, 1, 2, 0, 2}));
  EXPECT_TRUE(mesh.haveIndicesChanged());
  // The argument is a position, not a value: {0, 1, 2, 0, 2} loses its second element, the 1.
  mesh.removeIndex(1);
  EXPECT_EQ(view.getIndices(), (std::vector<ofIndexType>{0, 2, 0, 2}));
}

TEST(ofMeshTest, RemoveBeyondListLogsAndChangesNothing) {
  struct Case {
    std::function<void(ofMesh&)> remove;
    std::string message;
  };
  // Each position is one past the end: 3 for the three-element lists and 6 for the six indices.
  const std::vector<Case> cases = {
      {[](ofMesh& m) { m.removeVertex(3); }, "vertex"},
      {[](ofMesh& m) { m.removeColor(3); }, "color"},
      {[](ofMesh& m) { m.removeNormal(3); }, "normal"},
      {[](ofMesh& m) { m.removeTexCoord(3); }, "texCoord"},
      {[](ofMesh& m) { m.removeIndex(6); }, "index"},
  };
  for (const Case& test : cases) {
    ofMesh mesh = filledMesh();
    LogCapture log;
    test.remove(mesh);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[error] Trying to remove " + test.message +
                                                    " out of range of this mesh. Taking no "
                                                    "action."});
    EXPECT_EQ(takeFlags(mesh), kNoFlags) << test.message;
    // All 18 elements of filledMesh remain after the refused removal.
    EXPECT_EQ(mesh.getNumVertices() + mesh.getNumColors() + mesh.getNumNormals() +
                  mesh.getNumTexCoords() + mesh.getNumIndices(),
              18u);
  }
}

TEST(ofMeshTest, RemoveNormalFromMeshWithoutNormals) {
  ofMesh mesh;
  mesh.addVertex(ofVec3f(1, 1, 1));
  LogCapture log;
  // A mesh with vertices but no normals still refuses position 0 of the empty normal list.
  mesh.removeNormal(0);
  EXPECT_TRUE(log.contains("Trying to remove normal out of range of this mesh. Taking no action."));
  EXPECT_EQ(mesh.getNumVertices(), 1u);
}

TEST(ofMeshTest, RemoveInRangeShiftsLaterElementsDown) {
  ofMesh mesh = filledMesh();
  // Removing vertex 0 leaves (1,0,0) and (0,1,0). Removing colour 1 shifts blue into position 1,
  // and removing texture coordinate 0 shifts (1,0) to the front.
  mesh.removeVertex(0);
  mesh.removeColor(1);
  mesh.removeNormal(2);
  mesh.removeTexCoord(0);
  EXPECT_EQ(mesh.getVertices(), (std::vector<ofVec3f>{ofVec3f(1, 0, 0), ofVec3f(0, 1, 0)}));
  EXPECT_EQ(mesh.getColor(1).b, 1.0f);
  EXPECT_EQ(mesh.getNumNormals(), 2u);
  EXPECT_EQ(mesh.getTexCoord(0), ofVec2f(1, 0));
  // The index list is not touched by these removals, so its flag stays down.
  EXPECT_EQ(takeFlags(mesh), (std::vector<bool>{true, true, true, true, false}));
}

TEST(ofMeshTest, CentroidIsTheMeanPosition) {
  ofMesh mesh;
  mesh.addVertices({ofVec3f(0, 0, 0), ofVec3f(2, 0, 0), ofVec3f(0, 2, 0), ofVec3f(2, 2, 0)});
  // (0 + 2 + 0 + 2) / 4 = 1 for x and for y, and z stays 0.
  EXPECT_EQ(mesh.getCentroid(), ofVec3f(1, 1, 0));
}

TEST(ofMeshTest, CentroidOfEmptyMeshWarnsAndIsOrigin) {
  ofMesh mesh;
  LogCapture log;
  EXPECT_EQ(mesh.getCentroid(), ofVec3f(0, 0, 0));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[warning] Called ofMesh::getCentroid() on mesh "
                                                  "with zero vertices, returned ofPoint(0, 0, "
                                                  "0)"});
}

TEST(ofMeshTest, SetupIndicesAutoNumbersEveryVertex) {
  ofMesh mesh = filledMesh();
  // Replaces the six existing indices with 0, 1, 2, one per vertex.
  mesh.setupIndicesAuto();
  EXPECT_EQ(mesh.getIndices(), (std::vector<ofIndexType>{0, 1, 2}));
}

TEST(ofMeshTest, UseSwitchesToggle) {
  ofMesh mesh;
  mesh.disableColors();
  mesh.disableTextures();
  mesh.disableNormals();
  mesh.disableIndices();
  EXPECT_FALSE(mesh.usingColors() || mesh.usingTextures() || mesh.usingNormals() ||
               mesh.usingIndices());
  // Re-enabling two switches leaves the other two off, so each switch is independent.
  mesh.enableTextures();
  mesh.enableIndices();
  EXPECT_FALSE(mesh.usingColors() || mesh.usingNormals());
  EXPECT_TRUE(mesh.usingTextures() && mesh.usingIndices());
  mesh.enableColors();
  mesh.enableNormals();
  EXPECT_TRUE(mesh.usingColors() && mesh.usingNormals());
}

TEST(ofMeshTest, CopyTakesListsFlagsModeNameAndSwitches) {
  ofMesh source = filledMesh();
  source.setMode(OF_PRIMITIVE_LINE_LOOP);  // raises indicesChanged
  source.setName("outline");
  source.disableNormals();
  const ofMesh& original = source;
  // Both copy construction and assignment are checked against the same source.
  ofMesh copy(source);
  ofMesh assigned;
  assigned = source;
  for (const ofMesh* mesh : {&copy, &assigned}) {
    // The flags are read on a further copy because takeFlags clears them. Only indicesChanged,
    // raised by setMode after filledMesh cleared the flags, must come through.
    ofMesh flagReader(*mesh);
    EXPECT_EQ(takeFlags(flagReader), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(mesh->getVertices(), original.getVertices());
    EXPECT_EQ(mesh->getNormals(), original.getNormals());
    EXPECT_EQ(mesh->getTexCoords(), original.getTexCoords());
    EXPECT_EQ(mesh->getIndices(), original.getIndices());
    // Colour 1 of filledMesh is green, so a green component of 1 shows the colours were copied in
    // order.
    EXPECT_EQ(mesh->getColor(1).g, 1.0f);
    EXPECT_EQ(mesh->getMode(), OF_PRIMITIVE_LINE_LOOP);
    EXPECT_EQ(mesh->getName(), "outline");
    EXPECT_FALSE(mesh->usingNormals());
    EXPECT_TRUE(mesh->usingColors());
  }
}

}  // namespace
