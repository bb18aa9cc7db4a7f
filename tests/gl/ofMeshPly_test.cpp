// ofMesh PLY writing and reading: exact output, round trips, and the refusal of malformed files
// (non-finite numbers included), of files that are not regular and of meshes beyond memory,
// with the mesh left as it was; the reader's memory against the file's size.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "AddressSpaceLimit.h"
#include "ChildProcess.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "ofFileUtils.h"
#include "ofMesh.h"

namespace fs = std::filesystem;

namespace {

const std::string kHead = "ply\nformat ascii 1.0\n";

// The process id in the name keeps two runs of this test binary that share a temporary directory
// from writing to the same file.
std::string tempPath(const std::string& name) {
  return ::testing::TempDir() + "ofMeshPly_" + std::to_string(getpid()) + "_" + name;
}

// Binary mode keeps every byte as written, with no newline translation. A file that cannot be
// opened gives an empty string, which the header search that follows then reports.
std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saves to an in-memory buffer and returns its bytes. EXPECT is used rather than ASSERT because
// ASSERT cannot return a value from a non-void function; a failed save still returns the buffer,
// so the caller's comparison fails visibly.
std::string savedText(const ofMesh& mesh, bool binary = false) {
  ofBuffer out;
  EXPECT_TRUE(mesh.savePly(out, binary));
  return std::string(out.getBinaryBuffer(), out.size());
}

// Flattens colours to r, g, b, a floats, four per colour, so two colour lists can be compared
// element by element; two colours give eight floats.
std::vector<float> channels(const std::vector<ofFloatColor>& colors) {
  std::vector<float> all;
  for (const ofFloatColor& c : colors) all.insert(all.end(), {c.r, c.g, c.b, c.a});
  return all;
}

// The order is vertices, colours, normals, texture coordinates, indices. Because reading a flag
// clears it, calling this also resets all five flags, which distinctiveMesh relies on.
std::vector<bool> takeFlags(ofMesh& mesh) {
  return {mesh.haveVertsChanged(), mesh.haveColorsChanged(), mesh.haveNormalsChanged(),
          mesh.haveTexCoordsChanged(), mesh.haveIndicesChanged()};
}

// Everything a failed load must leave untouched, flags included (read on copies).
void expectSameMesh(const ofMesh& actual, const ofMesh& expected) {
  EXPECT_EQ(actual.getVertices(), expected.getVertices());
  EXPECT_EQ(channels(actual.getColors()), channels(expected.getColors()));
  EXPECT_EQ(actual.getNormals(), expected.getNormals());
  EXPECT_EQ(actual.getTexCoords(), expected.getTexCoords());
  EXPECT_EQ(actual.getIndices(), expected.getIndices());
  EXPECT_EQ(actual.getMode(), expected.getMode());
  EXPECT_EQ(actual.getName(), expected.getName());
  EXPECT_EQ(actual.usingColors(), expected.usingColors());
  EXPECT_EQ(actual.usingTextures(), expected.usingTextures());
  EXPECT_EQ(actual.usingNormals(), expected.usingNormals());
  EXPECT_EQ(actual.usingIndices(), expected.usingIndices());
  // The flags are read on copies because takeFlags needs a non-const mesh and clears what it
  // reads. Copying keeps the flags, so actual and expected stay as they were and can be checked
  // again.
  ofMesh actualFlags(actual), expectedFlags(expected);
  EXPECT_EQ(takeFlags(actualFlags), takeFlags(expectedFlags));
}

// A mesh whose every part differs from what a load would produce.
ofMesh distinctiveMesh() {
  // Line-strip mode, two vertices, a colour, an index, a name and textures switched off all differ
  // from what any load below produces.
  ofMesh mesh(OF_PRIMITIVE_LINE_STRIP, {ofVec3f(9, 8, 7), ofVec3f(6, 5, 4)});
  mesh.addColor(ofFloatColor(0.1f, 0.2f, 0.3f, 0.4f));
  mesh.addIndex(1);
  mesh.setName("kept");
  mesh.disableTextures();
  // Clears the flags raised by the lines above, so that after the next line only the normals flag
  // is up; a load that touched any flag would then show up in expectSameMesh.
  takeFlags(mesh);
  mesh.addNormal(ofVec3f(0, 1, 0));  // leaves only normalsChanged raised
  return mesh;
}

// A triangle with every optional list, indexed.
ofMesh fullTriangle() {
  ofMesh mesh;
  // 1.5 and 3.25 are exact in binary and print with few digits, so the ASCII output and the round
  // trip can be compared exactly.
  mesh.addVertices({ofVec3f(0, 0, 0), ofVec3f(1.5f, 0, -2), ofVec3f(0, 3.25f, 1)});
  // The second and third colours exercise byte conversion: 0.2 becomes 51, 0.6 becomes 153 and 0.4
  // becomes 102, as the expected texts below show.
  mesh.addColors(
      {ofFloatColor(1, 0, 0, 1), ofFloatColor(0, 1, 0, 0.2f), ofFloatColor(0.6f, 0.4f, 1, 0)});
  mesh.addTexCoords({ofVec2f(0, 0), ofVec2f(1, 0), ofVec2f(0.5f, 1)});
  mesh.addNormals({ofVec3f(0, 0, 1), ofVec3f(0, 1, 0), ofVec3f(1, 0, 0)});
  // Two faces over the same corners with opposite winding, so the face order and the corner order
  // are both checked.
  mesh.addIndices({0, 1, 2, 2, 1, 0});
  return mesh;
}

// The colour a component comes back as after a trip through one byte.
float throughByte(float component) {
  // The cast truncates rather than rounds. For example, 0.6f * 255 is 153.00000… and becomes byte
  // 153, and 153 / 255 gives 0.6 again; 0.5 would give 127.5 and come back as 127 / 255.
  return static_cast<unsigned char>(component * 255.0f) / 255.0f;
}

TEST(ofMeshPlyTest, SavesFourVertexTriangleMeshAsOneFace) {
  ofMesh mesh;
  mesh.addVertices({ofVec3f(0, 0, 0), ofVec3f(2, 0, 0), ofVec3f(0, 2, 0), ofVec3f(2, 2, 0)});
  // Four vertices in triangle mode with no indices produce a single face of the first three
  // vertices; the fourth vertex is written but belongs to no face. Whole numbers are printed
  // without a decimal point.
  EXPECT_EQ(savedText(mesh),
            kHead +
                "element vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
                "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                "0 0 0\n2 0 0\n0 2 0\n2 2 0\n3 0 1 2\n");
}

TEST(ofMeshPlyTest, SavesEveryListInAscii) {
  // Each vertex line holds x y z, four colour bytes, u v, then nx ny nz. The alpha of 0.2 is
  // written as 51, and the colour (0.6, 0.4, 1, 0) as 153 102 255 0.
  EXPECT_EQ(savedText(fullTriangle()),
            kHead +
                "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                "property uchar alpha\nproperty float u\nproperty float v\n"
                "property float nx\nproperty float ny\nproperty float nz\n"
                "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
                "0 0 0 255 0 0 255 0 0 0 0 1\n"
                "1.5 0 -2 0 255 0 51 1 0 0 1 0\n"
                "0 3.25 1 153 102 255 0 0.5 1 1 0 0\n"
                "3 0 1 2\n3 2 1 0\n");
}

TEST(ofMeshPlyTest, ColoursOutsideZeroToOneAreClampedWhenSaved) {
  ofMesh mesh;
  mesh.addVertex(ofVec3f(0, 0, 0));
  mesh.addColor(ofFloatColor(-0.5f, 2, 0.5f, 1));
  mesh.setMode(OF_PRIMITIVE_POINTS);
  // -0.5 is written as 0, 2 as 255, and 0.5 as 127 (127.5 truncated). Points mode writes no face
  // element, so the vertex line follows end_header directly.
  EXPECT_NE(savedText(mesh).find("end_header\n0 0 0 0 255 127 255\n"), std::string::npos);
}

TEST(ofMeshPlyTest, NonTriangleMeshWithoutIndicesHasNoFaceElement) {
  ofMesh mesh(OF_PRIMITIVE_LINES, {ofVec3f(0, 0, 0), ofVec3f(1, 1, 1), ofVec3f(2, 2, 2)});
  // In lines mode with no indices, no face element is written at all, not even one with a count of
  // zero.
  EXPECT_EQ(savedText(mesh).find("element face"), std::string::npos);
}

TEST(ofMeshPlyTest, SaveRefusesOptionalListShorterThanVertices) {
  ofMesh mesh;
  mesh.addVertices({ofVec3f(0, 0, 0), ofVec3f(1, 0, 0), ofVec3f(0, 1, 0)});
  mesh.addNormal(ofVec3f(0, 0, 1));
  LogCapture log;
  ofBuffer out;
  // Both the buffer overload and the file-path overload refuse. The logged message gives the
  // list's length and the vertex count, 1 and 3 here.
  EXPECT_FALSE(mesh.savePly(out, false));
  EXPECT_FALSE(mesh.save(tempPath("short.ply")));
  EXPECT_TRUE(log.contains("[error] can't save mesh as PLY: it has 1 normals for 3 vertices"));
}

// The binary file is decoded here byte by byte, independently of the writer.
TEST(ofMeshPlyTest, BinarySaveIsLittleEndianRecords) {
  const ofMesh mesh = fullTriangle();
  const std::string path = tempPath("binary.ply");
  ASSERT_TRUE(mesh.save(path, true));
  const std::string file = readFileBytes(path);
  std::remove(path.c_str());

  const std::string headerEnd = "end_header\n";
  const std::size_t headerEndAt = file.find(headerEnd);
  ASSERT_NE(headerEndAt, std::string::npos);
  const std::size_t bodyStart = headerEndAt + headerEnd.size();
  const std::string header = file.substr(0, bodyStart);
  // rfind with a start position of 0 is a prefix test: it returns 0 only when the header begins
  // with these bytes.
  EXPECT_EQ(header.rfind("ply\nformat binary_little_endian 1.0\nelement vertex 3\n", 0), 0u);
  EXPECT_NE(header.find("element face 2\n"), std::string::npos);
  const std::string body = file.substr(bodyStart);
  // Each vertex takes 12 bytes of position, 4 colour bytes, 8 bytes of texture coordinate and 12
  // of normal, 36 in all. Each face takes a count byte and three 4-byte indices, 13 in all. That
  // makes 3 * 36 + 2 * 13 = 134 bytes.
  ASSERT_EQ(body.size(), 3u * (12 + 4 + 8 + 12) + 2u * (1 + 12));

  std::size_t at = 0;
  auto nextWord = [&]() {
    std::uint32_t word = 0;
    for (int byte = 0; byte < 4; ++byte) {
      // Byte k is shifted left by 8k, so the bytes 01 00 00 00 give 1. The cast to unsigned char
      // comes first so that bytes of 0x80 and above are not sign-extended.
      word |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[at++])) << (8 * byte);
    }
    return word;
  };
  auto nextFloat = [&]() {
    std::uint32_t word = nextWord();
    float value;
    // memcpy reinterprets the assembled 32-bit pattern as a float without breaking aliasing rules.
    std::memcpy(&value, &word, sizeof(value));
    return value;
  };
  auto nextByte = [&]() { return static_cast<int>(static_cast<unsigned char>(body[at++])); };
  // Fields are read one statement at a time: argument evaluation order is unspecified.
  auto nextFloats = [&](int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(nextFloat());
    return values;
  };

  const std::vector<std::vector<int>> expectedColors = {
      {255, 0, 0, 255}, {0, 255, 0, 51}, {153, 102, 255, 0}};
  for (ofIndexType i = 0; i < 3; ++i) {
    const ofVec3f position = mesh.getVertex(i);
    // Positions are compared exactly, because binary storage carries the float bits unchanged.
    EXPECT_EQ(nextFloats(3), (std::vector<float>{position.x, position.y, position.z}));
    std::vector<int> color;
    for (int channel = 0; channel < 4; ++channel) color.push_back(nextByte());
    EXPECT_EQ(color, expectedColors[i]);
    const ofVec2f texCoord = mesh.getTexCoord(i);
    EXPECT_EQ(nextFloats(2), (std::vector<float>{texCoord.x, texCoord.y}));
    const ofVec3f normal = mesh.getNormal(i);
    EXPECT_EQ(nextFloats(3), (std::vector<float>{normal.x, normal.y, normal.z}));
  }
  for (const std::vector<std::uint32_t>& face :
       {std::vector<std::uint32_t>{0, 1, 2}, std::vector<std::uint32_t>{2, 1, 0}}) {
    // Each face record starts with a corner count of 3, followed by three unsigned 32-bit indices.
    EXPECT_EQ(nextByte(), 3);
    std::vector<std::uint32_t> read;
    for (int corner = 0; corner < 3; ++corner) read.push_back(nextWord());
    EXPECT_EQ(read, face);
  }
}

TEST(ofMeshPlyTest, AsciiRoundTripThroughFileKeepsEveryList) {
  const ofMesh saved = fullTriangle();
  const std::string path = tempPath("round.ply");
  ASSERT_TRUE(saved.save(path));
  ofMesh loaded;
  loaded.setName("target");
  EXPECT_TRUE(loaded.load(path));
  std::remove(path.c_str());

  const ofMesh& view = loaded;
  // Positions, texture coordinates, normals and indices are compared exactly because their ASCII
  // forms are exact. Colours, which travel as bytes, are compared against throughByte values
  // instead.
  EXPECT_EQ(view.getVertices(), saved.getVertices());
  EXPECT_EQ(view.getTexCoords(), saved.getTexCoords());
  EXPECT_EQ(view.getNormals(), saved.getNormals());
  EXPECT_EQ(view.getIndices(), saved.getIndices());
  std::vector<float> expectedColors;
  for (float component : channels(saved.getColors())) {
    expectedColors.push_back(throughByte(component));
  }
  const std::vector<float> loadedColors = channels(view.getColors());
  ASSERT_EQ(loadedColors.size(), expectedColors.size());
  for (std::size_t i = 0; i < loadedColors.size(); ++i) {
    // FLOAT_EQ allows a few units in the last place, so 51 / 255 read back matches
    // throughByte(0.2f) even if the two are computed differently.
    EXPECT_FLOAT_EQ(loadedColors[i], expectedColors[i]) << "component " << i;
  }
  // The load replaces the lists but not the name set before it.
  EXPECT_EQ(loaded.getName(), "target");
  // Every one of the five lists was resized by the load, so all five flags are raised.
  EXPECT_EQ(takeFlags(loaded), std::vector<bool>(5, true));
}

TEST(ofMeshPlyTest, LoadSetsFlagsOnlyForWhatItResizes) {
  ofMesh mesh;
  ASSERT_TRUE(
      mesh.loadPly(ofBuffer(kHead + "element vertex 3\nproperty float x\nproperty float y\n"
                                    "property float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n")));
  EXPECT_EQ(mesh.getNumVertices(), 3u);
  // Only the vertex list is resized here. The indices flag stays down even though no face element
  // exists, which shows that a list the file does not fill is left unflagged.
  EXPECT_EQ(takeFlags(mesh), (std::vector<bool>{true, false, false, false, false}));
}

TEST(ofMeshPlyTest, LoadsFaceElementDeclaredBeforeVertices) {
  ofMesh mesh;
  // The face records come first in the body, yet index 3 must be accepted before any vertex record
  // has been read; the declared vertex count of 4 is what makes it valid.
  ASSERT_TRUE(
      mesh.loadPly(ofBuffer(kHead + "element face 2\nproperty list uchar int vertex_indices\n"
                                    "element vertex 4\nproperty float x\nproperty float y\n"
                                    "property float z\nend_header\n"
                                    "3 0 1 2\n3 2 3 0\n"
                                    "0 0 0\n1 0 0\n1 1 0\n0 1 0\n")));
  const ofMesh& view = mesh;
  EXPECT_EQ(view.getIndices(), (std::vector<ofIndexType>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(view.getVertices(), (std::vector<ofVec3f>{ofVec3f(0, 0, 0), ofVec3f(1, 0, 0),
                                                      ofVec3f(1, 1, 0), ofVec3f(0, 1, 0)}));
}

TEST(ofMeshPlyTest, ColoursWithoutAlphaAreOpaque) {
  for (const char* kind : {"float r\nproperty float g\nproperty float b\n",
                           "uchar red\nproperty uchar green\nproperty uchar blue\n"}) {
    // A uchar declaration is recognised by its first word; its record holds bytes, while the float
    // record holds 0 to 1 values for the same colour.
    const bool bytes = std::string(kind).rfind("uchar", 0) == 0;
    ofMesh mesh;
    ASSERT_TRUE(mesh.loadPly(ofBuffer(kHead +
                                      "element vertex 1\nproperty float x\n"
                                      "property float y\nproperty " +
                                      kind + "end_header\n" +
                                      (bytes ? "1 2 255 0 51\n" : "1 2 1 0 0.2\n"))))
        << kind;
    ASSERT_EQ(mesh.getNumColors(), 1u);
    const ofFloatColor color = mesh.getColor(0);
    // Both records must give (1, 0, 0.2), with alpha 1 because no alpha was declared; the byte 51
    // becomes 51 / 255.
    EXPECT_FLOAT_EQ(color.r, 1);
    EXPECT_FLOAT_EQ(color.g, 0);
    EXPECT_FLOAT_EQ(color.b, 0.2f);
    EXPECT_FLOAT_EQ(color.a, 1);
    EXPECT_EQ(mesh.getVertex(0), ofVec3f(1, 2, 0));  // no z declared
  }
}

TEST(ofMeshPlyTest, ToleratesCommentsCrLfLongLinesAndTrailingData) {
  ofMesh mesh;
  // One 1 MiB comment line (1 << 20 characters) checks that long lines are accepted.
  const std::string longComment = "comment " + std::string(1 << 20, 'x');
  // CRLF line ends, an obj_info line, a comment between properties, an unknown property, extra
  // words after a record and text after the last element are all tolerated.
  ASSERT_TRUE(mesh.loadPly(ofBuffer("ply\r\nformat ascii 1.0\r\n" + longComment +
                                    "\r\nobj_info from a scanner\r\n"
                                    "element vertex 1\r\ncomment inside\r\nproperty float x\r\n"
                                    "property float y\r\nproperty float z\r\n"
                                    "property float intensity\r\nend_header\r\n"
                                    "1 2 3 0.5 and more\r\nnot part of any element\r\n")));
  EXPECT_EQ(mesh.getVertex(0), ofVec3f(1, 2, 3));
}

TEST(ofMeshPlyTest, FileWithoutVerticesWarnsAndLoads) {
  ofMesh mesh = distinctiveMesh();
  LogCapture log;
  // A count of zero is a valid file: it loads with a warning, and the distinctive mesh's vertices,
  // colours and indices are replaced by empty lists.
  EXPECT_TRUE(mesh.loadPly(ofBuffer(kHead + "element vertex 0\nend_header\n")));
  // Exactly one line is logged, so the empty load raises no error.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[warning] mesh without vertices"});
  EXPECT_FALSE(mesh.hasVertices() || mesh.hasColors() || mesh.hasIndices());
}

TEST(ofMeshPlyTest, MissingFileIsReportedAndMeshKept) {
  ofMesh mesh = distinctiveMesh();
  const ofMesh before = mesh;
  LogCapture log;
  EXPECT_FALSE(mesh.load(tempPath("does_not_exist.ply")));
  EXPECT_TRUE(log.contains("[error] can't open PLY file"));
  // An unopenable file leaves every list, flag, switch, the mode and the name as they were.
  expectSameMesh(mesh, before);
}

// A device never ends and a pipe may block: each load runs in a child with a time limit.
TEST(ofMeshPlyTest, FilesThatAreNotRegularAreRefused) {
  TempFolder folder("ofMeshPly_special");
  // A FIFO inside the test's own folder. Opening a FIFO for reading can block until a writer
  // appears, which is why each load runs in a child process.
  ASSERT_EQ(mkfifo((folder / "pipe.ply").c_str(), 0600), 0);
  // The three paths are a device, a pipe and a directory, each of which must be refused before any
  // reading happens.
  for (const std::string& path : {std::string("/dev/zero"), folder / "pipe.ply", folder.path()}) {
    const ChildResult result = runInChild(
        [&] {
          ofMesh mesh = distinctiveMesh();
          const bool loaded = mesh.load(path);
          // The child reports its result on standard output, which the parent searches through
          // result.has.
          std::cout << "loaded " << loaded << " vertices " << mesh.getNumVertices() << std::endl;
        },
        10);
    ASSERT_TRUE(result.exited) << path << (result.timedOut ? ": timed out" : "");
    // Vertices 2 is the count of distinctiveMesh, so the refused load kept the mesh. The error
    // message quotes the path.
    EXPECT_TRUE(result.has("loaded 0 vertices 2")) << path << "\n" << result.output;
    EXPECT_TRUE(
        result.has("[error] can't read PLY file \"" + path + "\": it is not a regular file"))
        << path << "\n"
        << result.output;
  }
}

// A vertex of three seven-digit numbers takes 27 bytes of file and 12 of mesh. The reader holds
// the file once, and the mesh: well within two and a half times the file, which a reader that
// copies the file again exceeds.
TEST(ofMeshPlyTest, LargeFileLoadsWithinTwoAndAHalfTimesItsSize) {
  if (!canLimitAddressSpace()) GTEST_SKIP() << "address space limits do not work here";
  TempFolder folder("ofMeshPly_large");
  // Each vertex line is 8 + 1 + 8 + 1 + 8 + 1 = 27 bytes, so the file is about 32.4 MB and the
  // mesh about 14.4 MB. The limit of about 81 MB then leaves about 34 MB for the rest of the
  // process, less than a second copy of the file.
  const std::size_t vertexCount = 1200000;
  {
    std::ofstream out(folder / "large.ply", std::ios::binary);
    out << kHead << "element vertex " << vertexCount
        << "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    for (std::size_t i = 0; i < vertexCount; ++i) out << "0.123456 0.234567 0.345678\n";
  }
  const std::size_t fileSize = fs::file_size(folder / "large.ply");
  const ChildResult result = runInChild([&] {
    // The limit applies only inside the child. _exit with 77 ends the child without running exit
    // handlers or flushing streams, and the parent turns that status into a skip.
    if (!limitAddressSpace(fileSize * 5 / 2)) _exit(77);
    ofMesh mesh;
    const bool loaded = mesh.load(folder / "large.ply");
    std::cout << "loaded " << loaded << " vertices " << mesh.getNumVertices() << std::endl;
  });
  // A child killed by a signal, for example on an allocation failure, did not exit, and the signal
  // number is printed.
  ASSERT_TRUE(result.exited) << "signal " << result.termSignal << "\n" << result.output;
  if (result.exitStatus == 77) GTEST_SKIP() << "the address space limit does not hold here";
  EXPECT_TRUE(result.has("loaded 1 vertices " + std::to_string(vertexCount))) << result.output;
}

// Declared lists far larger than the file (a short line per vertex, but colours, texture
// coordinates and normals for each) are allocated before the records are read: when memory
// runs out, the load fails with a line that says so and the mesh stays as it was.
TEST(ofMeshPlyTest, MeshBeyondMemoryIsReportedAndMeshKept) {
  if (!canLimitAddressSpace()) GTEST_SKIP() << "address space limits do not work here";
  // Each record is "0\n", so 4,000,000 vertices take only 8 MB of text, while the ten declared
  // properties call for four lists.
  const std::size_t vertexCount = 4000000;
  std::string file = kHead + "element vertex " + std::to_string(vertexCount) +
                     "\nproperty float x\nproperty float y\nproperty float r\n"
                     "property float g\nproperty float b\nproperty float u\nproperty float v\n"
                     "property float nx\nproperty float ny\nproperty float nz\nend_header\n";
  // Reserving the full size up front keeps the string from regrowing through several large copies
  // while the records are appended.
  file.reserve(file.size() + 2 * vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) file += "0\n";
  const ofBuffer ply(file);
  // Releasing the string leaves only the buffer's copy of the text once the memory limit is in
  // force.
  file.clear();
  file.shrink_to_fit();
  const ChildResult result = runInChild([&] {
    // The lists need 48 bytes a vertex, 192 MB in all.
    if (!limitAddressSpace(100u << 20)) _exit(77);
    ofMesh mesh = distinctiveMesh();
    const bool loaded = mesh.loadPly(ply);
    std::cout << "loaded " << loaded << " vertices " << mesh.getNumVertices() << std::endl;
  });
  ASSERT_TRUE(result.exited) << "signal " << result.termSignal << "\n" << result.output;
  if (result.exitStatus == 77) GTEST_SKIP() << "the address space limit does not hold here";
  EXPECT_TRUE(result.has("loaded 0 vertices 2")) << result.output;
  EXPECT_TRUE(result.has("[error] 14:not enough memory for 4000000 vertices and 0 faces"))
      << result.output;
}

// One refused file. lineNumber and message form the first logged error, "N:message". line is the
// exact text of that line, quoted in the second error.
struct MalformedFile {
  const char* name;
  std::string text;
  int lineNumber;
  std::string message;
  std::string line;
};

const std::string kTriangleHeader =
    "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
    "element face 1\nproperty list uchar int vertex_indices\nend_header\n";  // lines 3-9
const std::string kTriangleVertices = "0 0 0\n1 0 0\n0 1 0\n";               // lines 10-12

const std::vector<MalformedFile> kMalformedFiles = {
    {"not a PLY file", "solid cube\nfacet normal 0 0 1\n", 1, "wrong format, expecting 'ply'",
     "solid cube"},
    {"empty file", "", 1, "wrong format, expecting 'ply'", ""},
    {"binary format", "ply\nformat binary_little_endian 1.0\nelement vertex 0\nend_header\n", 2,
     "wrong format, expecting 'format ascii 1.0'", "format binary_little_endian 1.0"},
    {"nothing after ply", "ply", 2, "wrong format, expecting 'format ascii 1.0'", ""},
    {"quad face",
     kHead + "element vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
             "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
             "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n",
     14, "face not a triangle", "4 0 1 2 3"},
    {"face property not a list",
     kHead + "element face 1\nproperty uchar count\nend_header\n3 0 1 2\n", 4,
     "wrong face definition", "property uchar count"},
    {"two colour components",
     kHead + "element vertex 1\nproperty float x\nproperty float y\nproperty uchar red\n"
             "property uchar green\nend_header\n0 0 1 2\n",
     8,
     "data has color coordiantes but not correct number of components. Found 2 expecting 3 or "
     "4",
     "end_header"},
    {"two normal components",
     kHead + "element vertex 1\nproperty float x\nproperty float y\nproperty float nx\n"
             "property float ny\nend_header\n0 0 1 0\n",
     8, "data has normal coordiantes but not correct number of components. Found 2 expecting 3",
     "end_header"},
    {"absurd vertex count", kHead + "element vertex 4000000000\nproperty float x\nend_header\n", 3,
     "element vertex count 4000000000 exceeds the 2 lines left in the file",
     "element vertex 4000000000"},
    {"face count beyond 64 bits",
     kHead + "element face 99999999999999999999999\nproperty list uchar int vertex_indices\n"
             "end_header\n",
     3, "element face count is not a whole number", "element face 99999999999999999999999"},
    {"negative vertex count", kHead + "element vertex -1\nend_header\n", 3,
     "element vertex count is not a whole number", "element vertex -1"},
    {"vertex count missing", kHead + "element vertex\nend_header\n", 3,
     "element vertex count is not a whole number", "element vertex"},
    {"vertex count not a number", kHead + "element vertex 3x\nend_header\n", 3,
     "element vertex count is not a whole number", "element vertex 3x"},
    {"fewer vertex records than declared",
     kHead + "element vertex 3\nproperty float x\nproperty float y\nend_header\n0 0\n1 1\n", 8,
     "file ends after 2 of 3 vertex records", "1 1"},
    {"fewer face records than declared",
     kHead + "element vertex 3\nproperty float x\nproperty float y\nelement face 2\n"
             "property list uchar int vertex_indices\nend_header\n0 0\n1 0\n0 1\n3 0 1 2\n",
     12, "file ends after 1 of 2 face records", "3 0 1 2"},
    {"header never ends", kHead + "element vertex 1\nproperty float x\n", 4,
     "file ends before 'end_header'", "property float x"},
    {"vertex field not a number", kHead + kTriangleHeader + "0 0 0\n1 abc 0\n0 1 0\n3 0 1 2\n", 11,
     "vertex record needs 3 numbers", "1 abc 0"},
    {"vertex field glued to text", kHead + kTriangleHeader + "0 0 0\n1 0 0\n0 1 0z\n3 0 1 2\n", 12,
     "vertex record needs 3 numbers", "0 1 0z"},
    {"vertex record too short", kHead + kTriangleHeader + "0 0 0\n1 0\n0 1 0\n3 0 1 2\n", 11,
     "vertex record needs 3 numbers", "1 0"},
    {"zero byte in a vertex record",
     kHead + kTriangleHeader + std::string("0 0 0\n1 0\0 0\n0 1 0\n3 0 1 2\n", 27), 11,
     "vertex record needs 3 numbers", std::string("1 0\0 0", 6)},
    {"face index not a number", kHead + kTriangleHeader + kTriangleVertices + "3 0 one 2\n", 13,
     "face record needs three vertex indices", "3 0 one 2"},
    {"face record empty", kHead + kTriangleHeader + kTriangleVertices + "\n", 13,
     "face record does not start with its number of corners", ""},
    {"face index past the vertices", kHead + kTriangleHeader + kTriangleVertices + "3 0 1 3\n", 13,
     "face index 3 is outside the 3 vertices", "3 0 1 3"},
    {"negative face index", kHead + kTriangleHeader + kTriangleVertices + "3 0 -1 2\n", 13,
     "face index -1 is outside the 3 vertices", "3 0 -1 2"},
    {"faces without vertices",
     kHead + "element vertex 0\nelement face 1\nproperty list uchar int vertex_indices\n"
             "end_header\n3 0 0 0\n",
     7, "face index 0 is outside the 0 vertices", "3 0 0 0"},
    {"byte colour out of range",
     kHead + "element vertex 1\nproperty float x\nproperty float y\nproperty uchar red\n"
             "property uchar green\nproperty uchar blue\nend_header\n0 0 10 300 20\n",
     10, "color value 300 is outside 0 to 255", "0 0 10 300 20"},
    {"vertex value beyond float", kHead + kTriangleHeader + "0 0 0\n1e999 0 0\n0 1 0\n3 0 1 2\n",
     11, "vertex value 1e999 is not a finite number", "1e999 0 0"},
    {"nan and infinities", kHead + kTriangleHeader + "nan inf -inf\n1 0 0\n0 1 0\n3 0 1 2\n", 10,
     "vertex value nan is not a finite number", "nan inf -inf"},
    {"infinite float colour",
     kHead + "element vertex 1\nproperty float x\nproperty float y\nproperty float r\n"
             "property float g\nproperty float b\nend_header\n0 0 1 -infinity 0\n",
     10, "vertex value -infinity is not a finite number", "0 0 1 -infinity 0"},
    {"infinite texture coordinate",
     kHead + "element vertex 1\nproperty float x\nproperty float y\nproperty float u\n"
             "property float v\nend_header\n0 0 0.5 INF\n",
     9, "vertex value INF is not a finite number", "0 0 0.5 INF"},
    {"normal beyond float",
     kHead + "element vertex 1\nproperty float x\nproperty float y\nproperty float nx\n"
             "property float ny\nproperty float nz\nend_header\n0 0 0 -4e38 1\n",
     10, "vertex value -4e38 is not a finite number", "0 0 0 -4e38 1"},
    {"vertex element declared twice",
     kHead + "element vertex 1\nproperty float x\nelement face 0\n"
             "property list uchar int vertex_indices\nelement vertex 1\nend_header\n0 0\n0 0\n",
     7, "element vertex declared twice", "element vertex 1"},
};

TEST(ofMeshPlyTest, MalformedFilesAreRefusedAndMeshKept) {
  // Each case starts from a fresh distinctive mesh and a copy taken before the load.
  for (const MalformedFile& bad : kMalformedFiles) {
    ofMesh mesh = distinctiveMesh();
    const ofMesh before = mesh;
    std::vector<std::string> errors;
    {
      // The capture is scoped so its lines are read before it is destroyed. Only error lines are
      // kept, so warnings do not affect the comparison.
      LogCapture log;
      // The size is passed so that the buffer keeps the embedded zero byte of the zero-byte case.
      EXPECT_FALSE(mesh.loadPly(ofBuffer(bad.text.data(), bad.text.size()))) << bad.name;
      for (const std::string& line : log.lines()) {
        if (line.rfind("[error]", 0) == 0) errors.push_back(line);
      }
    }
    // A refusal must log exactly two errors: the numbered message, then the offending line in
    // quotes.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[error] " + std::to_string(bad.lineNumber) + ":" + bad.message,
                          "[error] \"" + bad.line + "\""}))
        << bad.name;
    expectSameMesh(mesh, before);
  }
}

// Reaching an index that needs 17 bits takes more than 65536 vertices.
TEST(ofMeshPlyTest, FaceIndexBeyondSixteenBitsIsRefused) {
  // With 65537 vertices the valid indices run from 0 to 65536, so index 65536 passes the range
  // check, and its refusal can only come from the 16-bit limit.
  const std::size_t vertexCount = 65537;
  std::ostringstream file;
  file << kHead << "element vertex " << vertexCount
       << "\nproperty float x\nproperty float y\nelement face 1\n"
          "property list uchar int vertex_indices\nend_header\n";
  for (std::size_t i = 0; i < vertexCount; ++i) file << "0 0\n";
  file << "3 0 1 65536\n";
  ofMesh mesh;
  LogCapture log;
  EXPECT_FALSE(mesh.loadPly(ofBuffer(file.str())));
  // The leading colon anchors the message just after whatever line number precedes it.
  EXPECT_TRUE(log.contains(":face index 65536 does not fit in 16 bits"));
  // The mesh was empty before the load and must still have no vertices after the refusal.
  EXPECT_FALSE(mesh.hasVertices());
}

}  // namespace
