// ofMesh PLY files. Writing produces ASCII or binary little-endian PLY (bytes are ordered by hand,
// so a big-endian host writes the same file). Reading accepts ASCII PLY with one vertex element
// and one triangle face element, in either order. Files are outside input: every count, number
// (finite ones only) and index is checked against the data actually present before anything is
// stored, and the mesh is only replaced once the whole file has been read, so a failure (too
// little memory included) leaves it as it was. The file is read once into memory and its lines
// are parsed in place. Not used by the running display; meant for tools and tests.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofMesh.h"
#include "ofUtils.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

void writeLittleEndian32(std::ostream& out, std::uint32_t bits) {
  for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>((bits >> shift) & 0xFF));
}

// ASCII fields are separated by single spaces; the first field of a line has none.
void writeFloat(std::ostream& out, float value, bool binary, bool firstOnLine = false) {
  if (binary) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    writeLittleEndian32(out, bits);
  } else {
    if (!firstOnLine) out << ' ';
    out << value;
  }
}

void writeColorByte(std::ostream& out, float component, bool binary) {
  // NaN fails both comparisons and becomes 0 rather than an undefined conversion.
  float clamped = component > 0 ? (component < 1 ? component : 1) : 0;
  auto byte = static_cast<unsigned char>(clamped * (ofColor::limit() / ofFloatColor::limit()));
  if (binary) {
    out.put(static_cast<char>(byte));
  } else {
    out << ' ' << static_cast<int>(byte);
  }
}

void writeFace(std::ostream& out, std::uint32_t a, std::uint32_t b, std::uint32_t c, bool binary) {
  if (binary) {
    out.put(3);
    writeLittleEndian32(out, a);
    writeLittleEndian32(out, b);
    writeLittleEndian32(out, c);
  } else {
    out << "3 " << a << ' ' << b << ' ' << c << '\n';
  }
}

// True when an optional per-vertex list is either absent or covers every vertex.
template <typename T>
bool coversVertices(const std::vector<T>& list, std::size_t vertexCount, const char* listName) {
  if (list.empty() || list.size() >= vertexCount) return true;
  ofLogError() << "can't save mesh as PLY: it has " << list.size() << " " << listName << " for "
               << vertexCount << " vertices";
  return false;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool startsWithAny(const std::string& text, std::initializer_list<const char*> prefixes) {
  for (const char* prefix : prefixes) {
    if (startsWith(text, prefix)) return true;
  }
  return false;
}

// The lines of a buffer, read in place (the buffer is not copied) and numbered from 1. Lines
// end as for ofBuffer's line reader: at "\n", "\r" or "\r\n".
class LineCursor {
 public:
  explicit LineCursor(const ofBuffer& source) : source(source) {}

  bool atEnd() const { return position >= source.size(); }
  // Moves to the next line; past the end, that is an empty line.
  void next() {
    std::size_t lineEnd = 0;
    const std::size_t nextStart = source.nextLineStart(position, lineEnd);
    text.assign(source.getBinaryBuffer() + position, lineEnd - position);
    position = nextStart;
    ++number;
  }
  const std::string& line() const { return text; }
  std::size_t lineNumber() const { return number; }
  // The lines from the current position to the end.
  std::size_t linesLeft() const {
    std::size_t count = 0, lineEnd = 0;
    for (std::size_t at = position; at < source.size(); ++count) {
      at = source.nextLineStart(at, lineEnd);
    }
    return count;
  }

 private:
  const ofBuffer& source;
  std::size_t position = 0;
  std::size_t number = 0;
  std::string text;  // reused from line to line
};

// Whole fields only: "1x" is not a number.
bool toFloat(const std::string& field, float& value) {
  char* end = nullptr;
  value = std::strtof(field.c_str(), &end);
  return !field.empty() && end == field.c_str() + field.size();
}

bool toInteger(const std::string& field, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(field.c_str(), &end, 10);
  return !field.empty() && errno == 0 && end == field.c_str() + field.size();
}

// The numbers of one line, read in order. A missing or malformed number is left to the caller
// to word; a number that is not finite ("1e999", "nan", "inf") is a problem of its own.
class NumberReader {
 public:
  explicit NumberReader(const std::string& line, std::size_t from = 0)
      : line(line), position(from) {}

  bool readInteger(long long& value) { return nextField() && toInteger(field, value); }
  bool readFloat(float& value) {
    if (!nextField() || !toFloat(field, value)) return false;
    if (std::isfinite(value)) return true;
    notFinite = field;
    return false;
  }
  // Reads every float of a group, stopping at the first that fails.
  bool readFloats(std::initializer_list<float*> values) {
    for (float* value : values) {
      if (!readFloat(*value)) return false;
    }
    return true;
  }
  // The field that was not a finite number, if that was what stopped the reading.
  const std::string& notFiniteField() const { return notFinite; }

 private:
  // Fields are separated by the blanks of the C locale.
  bool nextField() {
    static const char* const kBlanks = " \t\n\v\f\r";
    const std::size_t start = line.find_first_not_of(kBlanks, position);
    if (start == std::string::npos) return false;
    position = std::min(line.find_first_of(kBlanks, start), line.size());
    field.assign(line, start, position - start);
    return true;
  }

  const std::string& line;
  std::size_t position;
  std::string field;
  std::string notFinite;
};

enum class HeaderState { BeforeElements, VertexProperties, FaceProperties };

// What the header declared. Records follow the element declared first; an element that is not
// declared counts as coming last.
struct PlyLayout {
  bool vertexDeclared = false;
  bool faceDeclared = false;
  std::size_t vertexCount = 0;
  std::size_t faceCount = 0;
  int positionComponents = 0;
  int colorComponents = 0;
  int texCoordComponents = 0;
  int normalComponents = 0;
  bool byteColors = false;
  bool facesFirst = false;

  int colorChannels() const { return colorComponents > 3 ? 4 : 3; }
  int vertexFieldCount() const {
    return (positionComponents > 2 ? 3 : 2) + (colorComponents > 0 ? colorChannels() : 0) +
           (texCoordComponents > 0 ? 2 : 0) + (normalComponents > 0 ? 3 : 0);
  }
};

// Reads the count after an "element ..." prefix; an empty result means success.
std::string readElementCount(const std::string& line, const char* prefix, std::size_t linesLeft,
                             std::size_t& count) {
  NumberReader in(line, std::strlen(prefix));
  long long declared = 0;
  if (!in.readInteger(declared) || declared < 0) {
    return std::string(prefix) + " count is not a whole number";
  }
  // Each record takes a line, so a larger count cannot be honest; refusing it here also keeps
  // an absurd count from allocating.
  if (static_cast<unsigned long long>(declared) > linesLeft) {
    return std::string(prefix) + " count " + std::to_string(declared) + " exceeds the " +
           std::to_string(linesLeft) + " lines left in the file";
  }
  count = static_cast<std::size_t>(declared);
  return "";
}

// Counts one line of the vertex element's properties; properties of no interest are ignored.
void countVertexProperty(const std::string& line, PlyLayout& layout) {
  if (startsWithAny(line, {"property float x", "property float y", "property float z"})) {
    ++layout.positionComponents;
  } else if (startsWithAny(line, {"property float r", "property float g", "property float b",
                                  "property float a"})) {
    ++layout.colorComponents;
    layout.byteColors = false;
  } else if (startsWithAny(line, {"property uchar red", "property uchar green",
                                  "property uchar blue", "property uchar alpha"})) {
    ++layout.colorComponents;
    layout.byteColors = true;
  } else if (startsWithAny(line, {"property float u", "property float v"})) {
    ++layout.texCoordComponents;
  } else if (startsWithAny(line, {"property float nx", "property float ny", "property float nz"})) {
    ++layout.normalComponents;
  }
}

struct PlyVertex {
  ofVec3f position;
  ofFloatColor color;
  ofVec2f texCoord;
  ofVec3f normal;
};

std::string readVertexRecord(const std::string& line, const PlyLayout& layout, PlyVertex& vertex) {
  NumberReader in(line);
  ofVec3f& position = vertex.position;
  bool complete = in.readFloats({&position.x, &position.y}) &&
                  (layout.positionComponents <= 2 || in.readFloat(position.z));
  const int colorChannels = layout.colorComponents > 0 ? layout.colorChannels() : 0;
  for (int channel = 0; complete && channel < colorChannels; ++channel) {
    if (!layout.byteColors) {
      complete = in.readFloat(vertex.color[channel]);
      continue;
    }
    long long byte = 0;
    complete = in.readInteger(byte);
    if (complete && (byte < 0 || byte > 255)) {
      return "color value " + std::to_string(byte) + " is outside 0 to 255";
    }
    vertex.color[channel] = byte * (ofFloatColor::limit() / ofColor::limit());
  }
  complete = complete && (layout.texCoordComponents == 0 ||
                          in.readFloats({&vertex.texCoord.x, &vertex.texCoord.y}));
  complete = complete && (layout.normalComponents == 0 ||
                          in.readFloats({&vertex.normal.x, &vertex.normal.y, &vertex.normal.z}));
  if (complete) return "";
  if (!in.notFiniteField().empty()) {
    return "vertex value " + in.notFiniteField() + " is not a finite number";
  }
  return "vertex record needs " + std::to_string(layout.vertexFieldCount()) + " numbers";
}

std::string readFaceRecord(const std::string& line, std::size_t vertexCount, ofIndexType* face) {
  NumberReader in(line);
  long long corners = 0;
  if (!in.readInteger(corners)) return "face record does not start with its number of corners";
  if (corners != 3) return "face not a triangle";
  for (int corner = 0; corner < 3; ++corner) {
    long long index = 0;
    if (!in.readInteger(index)) return "face record needs three vertex indices";
    if (index < 0 || static_cast<unsigned long long>(index) >= vertexCount) {
      return "face index " + std::to_string(index) + " is outside the " +
             std::to_string(vertexCount) + " vertices";
    }
    if (index > 65535) return "face index " + std::to_string(index) + " does not fit in 16 bits";
    face[corner] = static_cast<ofIndexType>(index);
  }
  return "";
}

}  // namespace

bool ofMesh::savePly(ofBuffer& out, bool useBinary) const {
  if (!coversVertices(colors, vertices.size(), "colors") ||
      !coversVertices(texCoords, vertices.size(), "texCoords") ||
      !coversVertices(normals, vertices.size(), "normals")) {
    return false;
  }
  std::ostringstream ply;
  ply << "ply\n";
  ply << (useBinary ? "format binary_little_endian 1.0\n" : "format ascii 1.0\n");
  if (hasVertices()) {
    ply << "element vertex " << vertices.size() << "\n";
    ply << "property float x\nproperty float y\nproperty float z\n";
    if (hasColors()) {
      ply << "property uchar red\nproperty uchar green\nproperty uchar blue\n"
             "property uchar alpha\n";
    }
    if (hasTexCoords()) ply << "property float u\nproperty float v\n";
    if (hasNormals()) ply << "property float nx\nproperty float ny\nproperty float nz\n";
  }
  // Without indices, a triangle mesh's faces are its consecutive vertex triples.
  const bool implicitFaces = !hasIndices() && mode == OF_PRIMITIVE_TRIANGLES;
  const std::size_t faceCount = hasIndices() ? indices.size() / 3 : vertices.size() / 3;
  if (hasIndices() || implicitFaces) {
    ply << "element face " << faceCount << "\n";
    ply << "property list uchar int vertex_indices\n";
  }
  ply << "end_header\n";

  for (std::size_t i = 0; i < vertices.size(); ++i) {
    writeFloat(ply, vertices[i].x, useBinary, true);
    writeFloat(ply, vertices[i].y, useBinary);
    writeFloat(ply, vertices[i].z, useBinary);
    if (hasColors()) {
      for (int channel = 0; channel < 4; ++channel) {
        writeColorByte(ply, colors[i][channel], useBinary);
      }
    }
    if (hasTexCoords()) {
      writeFloat(ply, texCoords[i].x, useBinary);
      writeFloat(ply, texCoords[i].y, useBinary);
    }
    if (hasNormals()) {
      writeFloat(ply, normals[i].x, useBinary);
      writeFloat(ply, normals[i].y, useBinary);
      writeFloat(ply, normals[i].z, useBinary);
    }
    if (!useBinary) ply << '\n';
  }
  if (hasIndices() || implicitFaces) {
    for (std::size_t face = 0; face < faceCount; ++face) {
      const std::size_t first = face * 3;
      if (hasIndices()) {
        writeFace(ply, indices[first], indices[first + 1], indices[first + 2], useBinary);
      } else {
        writeFace(ply, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first + 1),
                  static_cast<std::uint32_t>(first + 2), useBinary);
      }
    }
  }
  out.set(ply.str());
  return true;
}

bool ofMesh::save(const std::string& path, bool useBinary) const {
  ofBuffer ply;
  if (!savePly(ply, useBinary)) return false;
  ofFile file(path, ofFile::WriteOnly, true);
  if (!file.is_open() || !ply.writeTo(file)) {
    ofLogError() << "can't write PLY file \"" << path << "\"";
    return false;
  }
  return true;
}

bool ofMesh::load(const std::string& path) {
  ofBuffer file;
  std::string problem;
  switch (ofReadWholeFile(ofToDataPath(path), OF_MAX_BUFFER_SIZE, file, problem)) {
    case ofFileReadStatus::CannotOpen:
      ofLogError() << "can't open PLY file \"" << path << "\": " << problem;
      return false;
    case ofFileReadStatus::Refused:
      ofLogError() << "can't read PLY file \"" << path << "\": it " << problem;
      return false;
    case ofFileReadStatus::Read:
      break;
  }
  return loadPly(file);
}

bool ofMesh::loadPly(const ofBuffer& source) {
  // The file is read into an empty mesh with this one's settings and the changed flags a
  // clear() would leave; this mesh changes only when all of it was good.
  ofMesh loaded;
  loaded.mode = mode;
  loaded.name = name;
  loaded.useColors = useColors;
  loaded.useTextures = useTextures;
  loaded.useNormals = useNormals;
  loaded.useIndices = useIndices;
  loaded.vertsChanged = vertsChanged || !vertices.empty();
  loaded.colorsChanged = colorsChanged || !colors.empty();
  loaded.normalsChanged = normalsChanged || !normals.empty();
  loaded.texCoordsChanged = texCoordsChanged || !texCoords.empty();
  loaded.indicesChanged = indicesChanged || !indices.empty();

  LineCursor lines(source);
  auto fail = [&](const std::string& message) {
    ofLogError() << lines.lineNumber() << ":" << message;
    ofLogError() << "\"" << lines.line() << "\"";
    return false;
  };

  lines.next();
  if (lines.line() != "ply") return fail("wrong format, expecting 'ply'");
  lines.next();
  if (lines.line() != "format ascii 1.0") return fail("wrong format, expecting 'format ascii 1.0'");

  PlyLayout layout;
  HeaderState state = HeaderState::BeforeElements;
  for (;;) {
    if (lines.atEnd()) return fail("file ends before 'end_header'");
    lines.next();
    const std::string& line = lines.line();
    if (startsWith(line, "comment")) continue;

    if (startsWith(line, "element vertex") && state != HeaderState::VertexProperties) {
      if (layout.vertexDeclared) return fail("element vertex declared twice");
      std::string error =
          readElementCount(line, "element vertex", lines.linesLeft(), layout.vertexCount);
      if (!error.empty()) return fail(error);
      layout.vertexDeclared = true;
      state = HeaderState::VertexProperties;
    } else if (startsWith(line, "element face") && state != HeaderState::FaceProperties) {
      if (layout.faceDeclared) return fail("element face declared twice");
      std::string error =
          readElementCount(line, "element face", lines.linesLeft(), layout.faceCount);
      if (!error.empty()) return fail(error);
      layout.faceDeclared = true;
      layout.facesFirst = !layout.vertexDeclared;
      state = HeaderState::FaceProperties;
    } else if (line == "end_header") {
      break;
    } else if (state == HeaderState::VertexProperties) {
      countVertexProperty(line, layout);
    } else if (state == HeaderState::FaceProperties && !startsWith(line, "property list")) {
      return fail("wrong face definition");
    }
  }

  if (layout.colorComponents > 0 && layout.colorComponents != 3 && layout.colorComponents != 4) {
    return fail("data has color coordiantes but not correct number of components. Found " +
                std::to_string(layout.colorComponents) + " expecting 3 or 4");
  }
  if (layout.normalComponents > 0 && layout.normalComponents != 3) {
    return fail("data has normal coordiantes but not correct number of components. Found " +
                std::to_string(layout.normalComponents) + " expecting 3");
  }

  // Sized only now that every count is known to fit the file; the file may still describe more
  // than memory holds.
  try {
    if (layout.vertexDeclared) {
      loaded.vertices.assign(layout.vertexCount, ofVec3f(0, 0, 0));
      loaded.vertsChanged = true;
    }
    if (layout.colorComponents > 0) {
      loaded.colors.assign(layout.vertexCount, ofFloatColor());
      loaded.colorsChanged = true;
    }
    if (layout.texCoordComponents > 0) {
      loaded.texCoords.assign(layout.vertexCount, ofVec2f(0, 0));
      loaded.texCoordsChanged = true;
    }
    if (layout.normalComponents > 0) {
      loaded.normals.assign(layout.vertexCount, ofVec3f(0, 0, 0));
      loaded.normalsChanged = true;
    }
    if (layout.faceDeclared) {
      loaded.indices.assign(layout.faceCount * 3, 0);
      loaded.indicesChanged = true;
    }
  } catch (const std::bad_alloc&) {
    return fail("not enough memory for " + std::to_string(layout.vertexCount) + " vertices and " +
                std::to_string(layout.faceCount) + " faces");
  }
  if (loaded.vertices.empty()) ofLogWarning() << "mesh without vertices";

  for (bool readingFaces : {layout.facesFirst, !layout.facesFirst}) {
    const std::size_t count = readingFaces ? layout.faceCount : layout.vertexCount;
    for (std::size_t record = 0; record < count; ++record) {
      if (lines.atEnd()) {
        return fail("file ends after " + std::to_string(record) + " of " + std::to_string(count) +
                    (readingFaces ? " face records" : " vertex records"));
      }
      lines.next();
      if (readingFaces) {
        std::string error =
            readFaceRecord(lines.line(), loaded.vertices.size(), &loaded.indices[record * 3]);
        if (!error.empty()) return fail(error);
        continue;
      }
      PlyVertex vertex;
      std::string error = readVertexRecord(lines.line(), layout, vertex);
      if (!error.empty()) return fail(error);
      loaded.vertices[record] = vertex.position;
      if (layout.colorComponents > 0) loaded.colors[record] = vertex.color;
      if (layout.texCoordComponents > 0) loaded.texCoords[record] = vertex.texCoord;
      if (layout.normalComponents > 0) loaded.normals[record] = vertex.normal;
    }
  }

  *this = std::move(loaded);
  return true;
}
