// ofShader against a real GLES2 context with no renderer installed: loading and its failure
// lines, shared GL names across copies, location caching, begin/end and the setters. Outcomes
// are read back from GL. The hand-over to the GLES2 renderer is tested with the renderer.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "ofFileUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofMatrix4x4.h"
#include "ofShader.h"

namespace {

// The transform uniform lets drawFullScreen pass the identity, so the corners stay in clip space.
const char* const kVertexSource =
    "attribute vec2 position;\n"
    "uniform mat4 transform;\n"
    "void main() { gl_Position = transform * vec4(position, 0.0, 1.0); }\n";

// The texture never shows (tint.a is at most 1), but the sampler stays an active uniform.
const char* const kFragmentSource =
    "precision mediump float;\n"
    "uniform vec4 tint;\n"
    "uniform sampler2D image;\n"
    "void main() { gl_FragColor = tint + texture2D(image, vec2(0.5)) * step(2.0, tint.a); }\n";

// Refers to an undeclared identifier, so the fragment stage fails to compile rather than failing
// to read.
const char* const kBrokenFragmentSource = "void main() { gl_FragColor = undeclaredThing; }\n";

// Compiles, but a program cannot link without a vertex entry point.
const char* const kVertexWithoutMain = "attribute vec2 position;\n";

// Asks GL itself which program is bound, independently of ofShader's statics, so the tests can
// compare the two.
GLint currentProgram() {
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  return program;
}

// compare on the first prefix.size() characters. A text shorter than the prefix compares unequal
// and gives false.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Each test gets a fresh 64×64 context, a log capture and a folder of shader files, with the log
// level raised to verbose.
class ShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    // No renderer must be installed, so begin and end here drive GL directly.
    ASSERT_FALSE(ofGetCurrentRenderer());
    ASSERT_TRUE(dir.ok());
    // The .vert and .frag pair shares one base name, so load(path("LEDs")) finds both.
    writeFile("LEDs.vert", kVertexSource);
    writeFile("LEDs.frag", kFragmentSource);
    writeFile("broken.frag", kBrokenFragmentSource);
    writeFile("empty.frag", "");
    writeFile("nomain.vert", kVertexWithoutMain);
    // A file that never ends. The reader is expected to refuse it as not a regular file.
    std::filesystem::create_symlink("/dev/zero", path("endless.frag"));
    // One byte over OF_MAX_TEXT_FILE_SIZE, so the reader refuses it for size. The expected reason
    // gives the limit as 4194304 bytes.
    std::filesystem::resize_file(dir.write("huge.frag", ""), OF_MAX_TEXT_FILE_SIZE + 1);
    // Earlier tests ran in other contexts: a program name left there means nothing here.
    ofShader::activeProgram = 0;
    ofShader::prevActiveProgram = 0;
    previousLevel = ofGetLogLevel();
    // Verbose level lets the compile, attach and link lines reach the capture. TearDown puts back
    // the level found here.
    ofSetLogLevel(OF_LOG_VERBOSE);
  }

  void TearDown() override { ofSetLogLevel(previousLevel); }

  void writeFile(const std::string& name, const std::string& text) { dir.write(name, text); }

  std::string path(const std::string& name) const { return dir / name; }

  // Draws a quad over the whole surface through the begun shader.
  void drawFullScreen(ofShader& shader) {
    // Four corners of clip space drawn as a triangle strip, which covers the whole surface. They
    // are static because GL reads the client pointer only at draw time.
    static const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    shader.setUniformMatrix4f("transform", ofMatrix4x4());
    shader.setAttribute2fv("position", corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  // Members are built in declaration order, so the context exists before the log capture and the
  // folder, and it is destroyed after them.
  GLTestContext gl{64, 64};
  LogCapture log;
  TempFolder dir{"ofShaderTest"};
  ofLogLevel previousLevel = OF_LOG_NOTICE;
};

TEST_F(ShaderTest, LoadByBaseNameCompilesBothStagesAndLogsEachStep) {
  ofShader shader;
  EXPECT_TRUE(shader.load(path("LEDs")));

  EXPECT_TRUE(shader.isLoaded());
  EXPECT_TRUE(glIsProgram(shader.getProgram()));
  EXPECT_TRUE(glIsShader(shader.getShader(GL_VERTEX_SHADER)));
  EXPECT_TRUE(glIsShader(shader.getShader(GL_FRAGMENT_SHADER)));
  GLint linked = GL_FALSE;
  glGetProgramiv(shader.getProgram(), GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
  // The comparison is exact, so any extra or reordered line fails. Attaching logs the fragment
  // stage before the vertex stage, the reverse of the compile order.
  const std::vector<std::string> expected = {
      "[verbose] Creating GLSL Program",
      "[verbose] GL_VERTEX_SHADER shader compiled.",
      "[verbose] GL_FRAGMENT_SHADER shader compiled.",
      "[verbose] Attaching shader of type GL_FRAGMENT_SHADER",
      "[verbose] Attaching shader of type GL_VERTEX_SHADER",
      "[verbose] Program linked.",
  };
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(ShaderTest, LoadWithOnlyAVertexNameLinksTheVertexShader) {
  ofShader shader;
  // Empty names skip those stages, so only the vertex shader is compiled and attached.
  EXPECT_TRUE(shader.load(path("LEDs.vert"), "", ""));

  EXPECT_TRUE(shader.isLoaded());
  GLint attached = 0;
  glGetProgramiv(shader.getProgram(), GL_ATTACHED_SHADERS, &attached);
  EXPECT_EQ(attached, 1);
  EXPECT_NE(shader.getShader(GL_VERTEX_SHADER), 0u);
  EXPECT_EQ(shader.getShader(GL_FRAGMENT_SHADER), 0u);
  EXPECT_TRUE(log.contains("[verbose] Attaching shader of type GL_VERTEX_SHADER"));
  EXPECT_FALSE(log.contains("GL_FRAGMENT_SHADER"));
}

TEST_F(ShaderTest, LoadWithNoNamesReportsThatThereIsNothingToLink) {
  ofShader shader;
  // With no names nothing compiles. Only the link error is logged and load returns false.
  EXPECT_FALSE(shader.load("", "", ""));

  EXPECT_FALSE(shader.isLoaded());
  EXPECT_EQ(shader.getProgram(), 0u);
  const std::vector<std::string> expected = {
      "[error] Trying to link GLSL program, but no shaders created yet"};
  EXPECT_EQ(log.lines(), expected);
}

const char* const kLinkFailed = "[error] Program failed to link.";
// The report line ends in a newline; the GL info log follows it.
const char* const kProgramReports = "[error] Shader program reports:\n";

struct FragmentFailure {
  const char* file;
  // Each line is matched by its start, so paths and driver text after the prefix may vary.
  std::vector<std::string> expectedPrefixes;  // of the error lines, in order
  const char* reason = nullptr;  // the file reader's own error line, when it refused the file
};

class FragmentFailureTest : public ShaderTest,
                            public ::testing::WithParamInterface<FragmentFailure> {};

// The fragment stage fails; the vertex stage alone is linked (OpenGL ES refuses a program without
// a fragment shader) and the shader counts as loaded all the same.
TEST_P(FragmentFailureTest, LogsTheFailureAndLinksTheOtherStage) {
  const FragmentFailure& failure = GetParam();
  ofShader shader;
  // load returns true even though the fragment stage failed, because the vertex stage still links.
  EXPECT_TRUE(shader.load(path("LEDs.vert"), path(failure.file)));

  EXPECT_TRUE(shader.isLoaded());
  EXPECT_EQ(shader.getShader(GL_FRAGMENT_SHADER), 0u);
  std::vector<std::string> errors;
  // Only error lines are kept and compared in order; the verbose steps are filtered out.
  for (const std::string& line : log.lines()) {
    if (startsWith(line, "[error] ")) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), failure.expectedPrefixes.size()) << log.text();
  for (size_t i = 0; i < errors.size(); i++) {
    EXPECT_TRUE(startsWith(errors[i], failure.expectedPrefixes[i])) << errors[i];
  }
  EXPECT_TRUE(log.contains("[verbose] Attaching shader of type GL_VERTEX_SHADER"));
  // Only refused files have a reader's line of their own. Missing and empty files fail without
  // one.
  if (failure.reason != nullptr) {
    EXPECT_TRUE(
        log.contains("[ofBufferFromFile:error] \"" + path(failure.file) + "\" " + failure.reason))
        << log.text();
  }
}

// Test names must be alphanumeric, so the name is cut at the first dot: "missing.frag" gives
// "missing".
std::string failureName(const ::testing::TestParamInfo<FragmentFailure>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

// The prefix stops where the temp folder's path starts, so the rest of the file path is not
// compared.
const char* const kFileUnreadable =
    "[error] Could not load shader of type GL_FRAGMENT_SHADER from file /tmp/";

INSTANTIATE_TEST_SUITE_P(
    Files, FragmentFailureTest,
    ::testing::Values(
        FragmentFailure{"missing.frag", {kFileUnreadable, kLinkFailed, kProgramReports}},
        FragmentFailure{"empty.frag", {kFileUnreadable, kLinkFailed, kProgramReports}},
        FragmentFailure{"endless.frag",
                        {kFileUnreadable, kLinkFailed, kProgramReports},
                        "is not a regular file; not read"},
        FragmentFailure{"huge.frag",
                        {kFileUnreadable, kLinkFailed, kProgramReports},
                        "is larger than the limit of 4194304 bytes; not read"},
        FragmentFailure{
            "broken.frag",
            {"[error] GL_FRAGMENT_SHADER shader failed to compile",
             "[error] GL_FRAGMENT_SHADER shader reports:\n", kLinkFailed, kProgramReports}}),
    failureName);

TEST_F(ShaderTest, MissingFileLineNamesTheFileAsGiven) {
  ofShader shader;
  shader.setupShaderFromFile(GL_VERTEX_SHADER, path("absent.vert"));
  // The path appears exactly as given, followed directly by a newline.
  EXPECT_TRUE(log.contains("[error] Could not load shader of type GL_VERTEX_SHADER from file " +
                           path("absent.vert") + "\n"));
}

TEST_F(ShaderTest, OnlyFailingStagesLeaveTheShaderUnloaded) {
  ofShader shader;
  // Neither stage builds, so there is nothing to link, and load returns false.
  EXPECT_FALSE(shader.load(path("missing.vert"), path("broken.frag")));

  EXPECT_FALSE(shader.isLoaded());
  EXPECT_TRUE(log.contains("[error] Trying to link GLSL program, but no shaders created yet"));
}

TEST_F(ShaderTest, FailedLinkStillCountsAsLoadedAndBeginStillUsesTheProgram) {
  ofShader shader;
  // The vertex file has no main, so linking fails. load still returns true.
  EXPECT_TRUE(shader.load(path("nomain.vert"), path("LEDs.frag")));

  EXPECT_TRUE(shader.isLoaded());
  EXPECT_TRUE(log.contains("[error] Program failed to link.\n[error] Shader program reports:\n"));
  EXPECT_FALSE(log.contains("Program linked."));

  // Drains errors left by loading, so the next check sees only the one begin raises.
  while (glGetError() != GL_NO_ERROR) {
  }
  shader.begin();
  // GL refuses a program that did not link, which shows begin asked for it.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  // The static records the program even though GL refused to use it.
  EXPECT_EQ(ofShader::activeProgram, static_cast<GLint>(shader.getProgram()));
}

TEST_F(ShaderTest, CopiesShareNamesAndTheLastHolderDeletesThem) {
  auto original = std::make_unique<ofShader>();
  ASSERT_TRUE(original->load(path("LEDs")));
  const GLuint program = original->getProgram();
  const GLuint vertex = original->getShader(GL_VERTEX_SHADER);
  const GLuint fragment = original->getShader(GL_FRAGMENT_SHADER);

  auto copy = std::make_unique<ofShader>(*original);
  auto assigned = std::make_unique<ofShader>();
  *assigned = *copy;
  EXPECT_EQ(copy->getProgram(), program);
  EXPECT_EQ(assigned->getProgram(), program);

  original.reset();
  copy.reset();
  // The program and shaders outlive two of their three holders.
  EXPECT_TRUE(glIsProgram(program));
  EXPECT_TRUE(glIsShader(vertex));

  // The last holder still draws with the shared program.
  assigned->begin();
  EXPECT_EQ(currentProgram(), static_cast<GLint>(program));
  assigned->setUniform4f("tint", 0, 1, 0, 1);
  drawFullScreen(*assigned);
  // tint.a is 1, so step(2.0, 1.0) is 0 and the texture term vanishes. The centre pixel is pure
  // green.
  EXPECT_EQ(gl.pixel(32, 32), (RGBA{0, 255, 0, 255}));
  assigned->end();
  // With no renderer, end restores the program recorded at begin, which is 0 from SetUp.
  EXPECT_EQ(currentProgram(), 0);

  assigned.reset();
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_FALSE(glIsShader(vertex));
  EXPECT_FALSE(glIsShader(fragment));
  // A second delete of a shared name would show up as a warning here.
  EXPECT_FALSE(log.contains("[warning]"));
}

TEST_F(ShaderTest, AssignmentReleasesTheNamesItReplaces) {
  ofShader first;
  ofShader second;
  ASSERT_TRUE(first.load(path("LEDs")));
  ASSERT_TRUE(second.load(path("LEDs")));
  const GLuint replaced = first.getProgram();

  first = second;

  // first was the only holder of its old program, so assignment deletes it at once.
  EXPECT_FALSE(glIsProgram(replaced));
  EXPECT_EQ(first.getProgram(), second.getProgram());
  EXPECT_TRUE(glIsProgram(second.getProgram()));
}

TEST_F(ShaderTest, ReloadingReleasesTheOldProgramAndStartsANewOne) {
  ofShader shader;
  ASSERT_TRUE(shader.load(path("LEDs")));
  const GLuint oldProgram = shader.getProgram();
  const GLuint oldVertex = shader.getShader(GL_VERTEX_SHADER);

  ASSERT_TRUE(shader.load(path("LEDs")));

  // Loading again on the same object deletes the old program and shader rather than leaking them.
  EXPECT_FALSE(glIsProgram(oldProgram));
  EXPECT_FALSE(glIsShader(oldVertex));
  EXPECT_NE(shader.getProgram(), oldProgram);
  EXPECT_TRUE(glIsProgram(shader.getProgram()));
}

TEST_F(ShaderTest, HalfBuiltShaderAndItsCopyDeleteTheirNamesOnce) {
  auto shader = std::make_unique<ofShader>();
  ASSERT_TRUE(shader->setupShaderFromSource(GL_VERTEX_SHADER, kVertexSource));
  // The vertex stage compiled but nothing is linked yet, so the shader is not loaded even though
  // it holds GL names.
  ASSERT_FALSE(shader->isLoaded());
  const GLuint program = shader->getProgram();
  const GLuint vertex = shader->getShader(GL_VERTEX_SHADER);
  auto copy = std::make_unique<ofShader>(*shader);

  shader.reset();
  EXPECT_TRUE(glIsProgram(program));
  EXPECT_TRUE(glIsShader(vertex));

  copy.reset();
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_FALSE(glIsShader(vertex));
  EXPECT_FALSE(log.contains("[warning]"));
}

TEST_F(ShaderTest, UnloadWhileHalfBuiltKeepsTheNamesForTheLink) {
  ofShader shader;
  ASSERT_TRUE(shader.setupShaderFromSource(GL_VERTEX_SHADER, kVertexSource));
  const GLuint program = shader.getProgram();

  // Unload on a half-built shader keeps its program, so the next stage attaches to it and the link
  // sees both stages.
  shader.unload();
  ASSERT_TRUE(shader.setupShaderFromSource(GL_FRAGMENT_SHADER, kFragmentSource));
  ASSERT_TRUE(shader.linkProgram());

  EXPECT_EQ(shader.getProgram(), program);
  GLint attached = 0;
  glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
  EXPECT_EQ(attached, 2);
}

TEST_F(ShaderTest, UnknownUniformIsCachedAsMinusOneAndSettingItIsHarmless) {
  ofShader shader;
  ASSERT_TRUE(shader.load(path("LEDs")));
  shader.begin();

  EXPECT_EQ(shader.getUniformLocation("notDeclared"), -1);
  shader.setUniform1f("notDeclared", 3.0f);
  // Setting location −1 is ignored by GL without an error, so a misspelt name costs nothing.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GE(shader.getUniformLocation("tint"), 0);
  EXPECT_GE(shader.getAttributeLocation("position"), 0);
  EXPECT_EQ(shader.getAttributeLocation("notDeclared"), -1);
}

TEST_F(ShaderTest, LocationsAreQueriedOncePerName) {
  // Asking a program that did not link is a GL error, so each query shows in glGetError.
  ofShader shader;
  ASSERT_TRUE(shader.load(path("nomain.vert"), path("LEDs.frag")));
  while (glGetError() != GL_NO_ERROR) {
  }

  EXPECT_EQ(shader.getUniformLocation("tint"), -1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  // A second GL query would raise the error again. A clean glGetError shows the cached −1 was
  // used.
  EXPECT_EQ(shader.getUniformLocation("tint"), -1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  EXPECT_EQ(shader.getAttributeLocation("position"), -1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  EXPECT_EQ(shader.getAttributeLocation("position"), -1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, BeginTwiceChangesNothingTheSecondTime) {
  ofShader shader;
  ASSERT_TRUE(shader.load(path("LEDs")));
  const GLint program = static_cast<GLint>(shader.getProgram());

  shader.begin();
  EXPECT_EQ(currentProgram(), program);
  EXPECT_EQ(ofShader::activeProgram, program);
  EXPECT_EQ(ofShader::prevActiveProgram, 0);

  glUseProgram(0);
  // activeProgram already matches, so this begin does nothing, even though GL was reset behind its
  // back. prevActiveProgram is not overwritten with the shader's own program either.
  shader.begin();
  EXPECT_EQ(currentProgram(), 0);
  EXPECT_EQ(ofShader::activeProgram, program);
  EXPECT_EQ(ofShader::prevActiveProgram, 0);
}

TEST_F(ShaderTest, EndRestoresThePreviousProgramOnlyForTheActiveShader) {
  ofShader outer;
  ofShader inner;
  ASSERT_TRUE(outer.load(path("LEDs")));
  ASSERT_TRUE(inner.load(path("LEDs")));
  const GLint outerProgram = static_cast<GLint>(outer.getProgram());

  outer.begin();
  inner.begin();
  outer.end();  // not the active program: nothing happens
  EXPECT_EQ(currentProgram(), static_cast<GLint>(inner.getProgram()));

  inner.end();
  // inner recorded outer's program at its begin, so its end rebinds outer. prevActiveProgram then
  // reads 0.
  EXPECT_EQ(currentProgram(), outerProgram);
  EXPECT_EQ(ofShader::activeProgram, outerProgram);
  EXPECT_EQ(ofShader::prevActiveProgram, 0);
}

TEST_F(ShaderTest, UnloadedShaderIgnoresBeginAndSetters) {
  ofShader shader;
  shader.begin();
  shader.setUniform1f("tint", 1.0f);
  shader.setAttribute2f(0, 1.0f, 2.0f);
  shader.end();

  EXPECT_EQ(currentProgram(), 0);
  EXPECT_EQ(ofShader::activeProgram, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Nothing reached GL or the log: no program bound, no error and no log line.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ShaderTest, UniformSettersReachTheProgram) {
  ofShader shader;
  ASSERT_TRUE(shader.load(path("LEDs")));
  shader.begin();
  const GLuint program = shader.getProgram();

  const float tint[] = {0.25f, 0.5f, 0.75f, 1.0f};
  shader.setUniform4fv("tint", tint);
  // Sixteen floats, so the same buffer also holds the 4×4 matrix read back later.
  float read[16] = {};
  glGetUniformfv(program, shader.getUniformLocation("tint"), read);
  EXPECT_EQ(std::vector<float>(read, read + 4), std::vector<float>(tint, tint + 4));

  ofMatrix4x4 transform;
  transform.makeScaleMatrix(2, 3, 4);
  shader.setUniformMatrix4f("transform", transform);
  glGetUniformfv(program, shader.getUniformLocation("transform"), read);
  // GL returns the matrix in the order getPtr lays it out, element for element.
  EXPECT_EQ(std::vector<float>(read, read + 16),
            std::vector<float>(transform.getPtr(), transform.getPtr() + 16));

  shader.setUniform1i("image", 3);
  GLint unit = 0;
  glGetUniformiv(program, shader.getUniformLocation("image"), &unit);
  EXPECT_EQ(unit, 3);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, SetUniformTextureBindsOnTheUnitAndLeavesUnitZeroActive) {
  ofShader shader;
  ASSERT_TRUE(shader.load(path("LEDs")));
  shader.begin();
  GLuint texture = 0;
  glGenTextures(1, &texture);

  // Assigns unit 2: the texture is bound there and the sampler uniform is set to 2.
  shader.setUniformTexture("image", GL_TEXTURE_2D, static_cast<int>(texture), 2);

  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0);
  GLint unit = -1;
  glGetUniformiv(shader.getProgram(), shader.getUniformLocation("image"), &unit);
  EXPECT_EQ(unit, 2);
  // Switches to unit 2 only to read its binding, then goes back to unit 0.
  glActiveTexture(GL_TEXTURE2);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(texture));
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &texture);
}

TEST_F(ShaderTest, AttributeSettersFeedTheVertexStage) {
  ofShader shader;
  ASSERT_TRUE(shader.load(path("LEDs")));
  shader.begin();
  const GLint location = shader.getAttributeLocation("position");
  ASSERT_GE(location, 0);

  const float points[] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The stride is 12 bytes, which is 3 floats, so each vertex's three floats follow directly on
  // the last.
  shader.setAttribute3fv("position", points, 12);
  GLint enabled = 0, size = 0, stride = 0;
  glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
  glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
  glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
  void* pointer = nullptr;
  glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
  EXPECT_EQ(enabled, GL_TRUE);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(stride, 12);
  // The stored pointer is the client array itself, so the array must stay alive until drawing.
  EXPECT_EQ(pointer, static_cast<const void*>(points));

  shader.setAttribute4f(location, 1, 2, 3, 4);
  float value[4] = {};
  // The constant value holds the four floats exactly as set.
  glGetVertexAttribfv(location, GL_CURRENT_VERTEX_ATTRIB, value);
  EXPECT_EQ(std::vector<float>(value, value + 4), (std::vector<float>{1, 2, 3, 4}));
  // Disabled again so the pointer into this stack array is not left enabled.
  glDisableVertexAttribArray(location);
}

TEST_F(ShaderTest, PrintActiveUniformsListsNamesWithTheirLocations) {
  ofShader shader;
  ASSERT_TRUE(shader.load(path("LEDs")));

  ::testing::internal::CaptureStdout();
  shader.printActiveUniforms();
  const std::string uniforms = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  shader.printActiveAttributes();
  const std::string attributes = ::testing::internal::GetCapturedStdout();

  // Three active uniforms: transform, tint and the sampler, which the fragment code keeps in use.
  EXPECT_TRUE(startsWith(uniforms, "3 uniforms:\n")) << uniforms;
  EXPECT_NE(
      uniforms.find("] tint @ index " + std::to_string(shader.getUniformLocation("tint")) + "\n"),
      std::string::npos)
      << uniforms;
  // A single attribute, so the whole output can be compared exactly.
  EXPECT_EQ(attributes, "1 attributes:\n [0] position @ index " +
                            std::to_string(shader.getAttributeLocation("position")) + "\n");
}

TEST_F(ShaderTest, HoldersReleasedWithoutAContextStillCount) {
  auto original = std::make_unique<ofShader>();
  ASSERT_TRUE(original->load(path("LEDs")));
  auto copy = std::make_unique<ofShader>(*original);
  const GLuint program = original->getProgram();
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
  const EGLSurface read = eglGetCurrentSurface(EGL_READ);
  const EGLContext context = eglGetCurrentContext();

  // As after EGL teardown at exit: no GL call may be made, but the holder is gone.
  ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
  // The holder count must drop even though no GL call is possible. The program is left for the
  // remaining copy.
  original.reset();
  ASSERT_TRUE(eglMakeCurrent(display, draw, read, context));

  EXPECT_TRUE(glIsProgram(program));
  copy.reset();
  // The copy is now the last holder, so releasing it deletes the program with a context current.
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_FALSE(log.contains("[warning]"));
}

}  // namespace

// A source with generated lines before the user's file: the compiler's report names the file
// and its own line numbers; without an origin it is logged as the compiler wrote it.
TEST_F(ShaderTest, CompileErrorsNameTheUsersFileAndLineWhenTheOriginIsGiven) {
  const std::string generated = "precision mediump float;\nuniform float t;\n";
  const std::string user = "void main() {\n  gl_FragColor = vec4(t) +;\n}\n";
  ofShader shader;
  EXPECT_FALSE(
      shader.setupShaderFromSource(GL_FRAGMENT_SHADER, generated + user, {"show.frag", 3, 3}));
  EXPECT_TRUE(log.contains("show.frag:2: error: syntax error")) << log.text();
  EXPECT_FALSE(log.contains("0:4(")) << log.text();

  log.clear();
  EXPECT_FALSE(shader.setupShaderFromSource(GL_FRAGMENT_SHADER, generated + user));
  EXPECT_TRUE(log.contains("0:4(")) << log.text();
  EXPECT_FALSE(log.contains("show.frag")) << log.text();

  // An error in the generated lines is said to be there.
  log.clear();
  EXPECT_FALSE(
      shader.setupShaderFromSource(GL_FRAGMENT_SHADER, "oops\n" + user, {"show.frag", 2, 3}));
  EXPECT_TRUE(log.contains("show.frag: error: ")) << log.text();
  EXPECT_TRUE(log.contains("(in the code generated around the file)")) << log.text();

  // Lines of several files, as a shader with its includes gives them: each error names the file
  // its line came from, and that file's own line.
  ofShader::SourceOrigin included;
  included.files = {"show.frag", "lib/colour.glsl"};
  included.lines = {{-1, 0}, {1, 7}, {1, 8}, {0, 1}, {0, 2}, {0, 3}};
  log.clear();
  EXPECT_FALSE(shader.setupShaderFromSource(GL_FRAGMENT_SHADER,
                                            "precision mediump float;\n"
                                            "float f() { return 1.0; }\n"
                                            "float g() { return f() * missing; }\n"
                                            "void main() {\n"
                                            "  gl_FragColor = vec4(g() + absent);\n"
                                            "}\n",
                                            included));
  EXPECT_TRUE(log.contains("lib/colour.glsl:8: error: `missing' undeclared")) << log.text();
  EXPECT_TRUE(log.contains("show.frag:2: error: `absent' undeclared")) << log.text();
}

// The failures of a build are kept as they were logged, for whoever shows them elsewhere: the
// compiler's report with the user's lines, the linker's; nothing after a build that worked, and
// a new build after a link starts afresh.
TEST_F(ShaderTest, FailureReportHoldsWhatTheBuildLoggedAndStartsAfreshWithTheNextBuild) {
  const std::string broken = "void main() {\n  gl_FragColor = vec4(1.0) +;\n}\n";
  struct Case {
    const char* name;
    const char* vertex;
    std::string fragment;
    const char* expected;  // a piece of the report; null: the report is empty
  };
  const Case cases[] = {
      {"compile error", kVertexSource, broken, "show.frag:2: error: syntax error"},
      {"link error", kVertexWithoutMain, kFragmentSource, "main"},
      {"good", kVertexSource, kFragmentSource, nullptr},
  };
  // The reused shader must end each build with the same report as a fresh one, so nothing may
  // carry over from a previous build.
  ofShader reused;  // built again and again, as a reload would
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ofShader fresh;
    for (ofShader* shader : {&reused, &fresh}) {
      shader->setupShaderFromSource(GL_VERTEX_SHADER, c.vertex);
      shader->setupShaderFromSource(GL_FRAGMENT_SHADER, c.fragment, {"show.frag", 1, 3});
      shader->linkProgram();
      if (c.expected == nullptr) {
        EXPECT_EQ(shader->getFailureReport(), "");
      } else {
        EXPECT_NE(shader->getFailureReport().find(c.expected), std::string::npos)
            << shader->getFailureReport();
        // A non-empty report ends with a newline.
        EXPECT_EQ(shader->getFailureReport().back(), '\n');
      }
    }
  }
  // Copies are made for drawing (the renderer's, on every begin): they do not carry it.
  ofShader failed;
  // Only a broken fragment stage, so the build fails and leaves a report.
  failed.setupShaderFromSource(GL_FRAGMENT_SHADER, broken);
  failed.linkProgram();
  ASSERT_NE(failed.getFailureReport(), "");
  EXPECT_EQ(ofShader(failed).getFailureReport(), "");
}

// The count of GL programs held: one per program however many copies hold it, back to where it
// was once the last holder lets go, and a rebuild replaces rather than adds.
TEST_F(ShaderTest, LiveProgramCountFollowsTheProgramsHeldNotTheirCopies) {
  // Counted from whatever was live before, so programs held elsewhere do not affect the test.
  const size_t before = ofShader::countLivePrograms();
  {
    ofShader shader;
    shader.load(path("LEDs.vert"), path("LEDs.frag"));
    EXPECT_EQ(ofShader::countLivePrograms(), before + 1);
    ofShader copy = shader;
    EXPECT_EQ(ofShader::countLivePrograms(), before + 1);
    shader.load(path("LEDs.vert"), path("LEDs.frag"));  // a new program; the copy keeps the old
    EXPECT_EQ(ofShader::countLivePrograms(), before + 2);
    // The copy lets go of the old program, its last holder, so the count drops back to one
    // program.
    copy = shader;
    EXPECT_EQ(ofShader::countLivePrograms(), before + 1);
  }
  // Leaving the scope releases the last holder, and the count returns to where it started.
  EXPECT_EQ(ofShader::countLivePrograms(), before);
}
