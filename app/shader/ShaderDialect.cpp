#include "ShaderDialect.h"

#include <regex>
#include <vector>

namespace {

const char* const kPrecision =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

// GLSL ES 3.00 has high precision in every fragment shader, and Shadertoy's shaders count on
// it for integers too. texture2D() is what ES 1.00 shaders call texture().
const char* const kPrecision300 =
    "precision highp float;\n"
    "precision highp int;\n"
    "precision mediump sampler3D;\n"
    "#ifndef texture2D\n"
    "#define texture2D texture\n"
    "#endif\n";

// A GLSL ES 3.00 shader with its own main() that declares no output writes gl_FragColor.
const char* const kFragColor300 =
    "out vec4 ledglow_fragColor;\n"
    "#define gl_FragColor ledglow_fragColor\n";

// The LED display shows row 0 of its picture at the top: ledglow's shaders see y growing
// downward, which the shader gets by reading gl_FragCoord through this.
const char* const kLedglowPrologue =
    "uniform float ledglow_viewHeight;\n"
    "#define ledglow_FragCoord vec4(gl_FragCoord.x, ledglow_viewHeight - gl_FragCoord.y, "
    "gl_FragCoord.z, gl_FragCoord.w)\n";

// On a canvas every dialect's shader reads gl_FragCoord through this: the map is the origin and
// scale from the display's pixels to the canvas's (CanvasView::pixelsFrom), set every frame.
const char* const kCanvasPrologue =
    "uniform vec4 ledglow_canvasMap;\n"
    "#define ledglow_FragCoord vec4(ledglow_canvasMap.xy + ledglow_canvasMap.zw * "
    "gl_FragCoord.xy, gl_FragCoord.zw)\n";

const char* const kShadertoyPrologue =
    "uniform vec3 iResolution;\n"
    "uniform float iTime;\n"
    "uniform float iTimeDelta;\n"
    "uniform float iFrameRate;\n"
    "uniform int iFrame;\n"
    "uniform vec4 iMouse;\n"
    "uniform vec4 iDate;\n"
    "uniform sampler2D iChannel0;\n"
    "uniform sampler2D iChannel1;\n"
    "uniform sampler2D iChannel2;\n"
    "uniform sampler2D iChannel3;\n"
    "uniform vec3 iChannelResolution[4];\n"
    "uniform float iChannelTime[4];\n";

// Shadertoy's main(): the Image is opaque, a buffer keeps the alpha it was given (simulations
// keep values there). mainImage() gets `fragCoord`: gl_FragCoord, or ledglow_FragCoord on a
// canvas.
std::string shadertoyEpilogue(bool es300, bool keepsAlpha, const char* fragCoord) {
  const std::string output = es300 ? "ledglow_fragColor" : "gl_FragColor";
  return std::string(es300 ? "out vec4 ledglow_fragColor;\n" : "") +
         "void main() {\n"
         "  vec4 color = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "  mainImage(color, " +
         fragCoord + ".xy);\n  " + output +
         (keepsAlpha ? " = color;\n" : " = vec4(color.rgb, 1.0);\n") + "}\n";
}

bool contains(const std::string& source, const char* pattern) {
  return std::regex_search(source, std::regex(pattern));
}

// A preprocessor directive's name ("version", "ifdef", ...), or "" for a line of code.
std::string directiveOf(const std::string& code) {
  static const std::regex directive("\\s*#\\s*(\\w*).*");
  std::smatch parts;
  return std::regex_match(code, parts, directive) ? parts[1].str() : std::string();
}

bool isBlank(const std::string& code) {
  return code.find_first_not_of(" \t\r\f\v") == std::string::npos;
}

// What the wrapper needs to know of the shader's lines: where its #version and bare #extension
// lines are, and where the prologue goes.
struct Layout {
  int version = -1;             // the line of #version, or -1
  std::string versionNumber;    // "100", "300 es", ...
  std::vector<int> extensions;  // bare #extension lines, outside every #if
  size_t prologueAt = 0;        // the prologue goes before this line
  bool declaresOutput = false;  // an `out vec4 name;` of its own (GLSL ES 3.00)
};

Layout layOut(const ShaderSource& shader) {
  static const std::regex output("\\bout\\s+((lowp|mediump|highp)\\s+)?vec4\\s+\\w+\\s*;");
  static const std::regex versionLine("\\s*#\\s*version\\s+(\\d+(\\s+\\w+)?)\\s*");
  Layout layout;
  layout.prologueAt = shader.lines.size();
  bool inComment = false, declared = false;
  int depth = 0;
  size_t blockStart = 0;  // the line of the outermost #if that is open
  for (size_t i = 0; i < shader.lines.size(); i++) {
    const std::string code = ShaderSource::withoutComments(shader.lines[i].text, inComment);
    if (isBlank(code)) continue;
    const std::string directive = directiveOf(code);
    if (directive.empty()) {
      if (!declared) layout.prologueAt = depth == 0 ? i : blockStart;
      declared = true;
      layout.declaresOutput = layout.declaresOutput || std::regex_search(code, output);
    } else if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
      if (depth++ == 0) blockStart = i;
    } else if (directive == "endif") {
      depth = depth > 0 ? depth - 1 : 0;
    } else if (directive == "version" && layout.version < 0) {
      std::smatch number;
      layout.version = static_cast<int>(i);
      if (std::regex_match(code, number, versionLine)) layout.versionNumber = number[1];
    } else if (directive == "extension" && depth == 0) {
      layout.extensions.push_back(static_cast<int>(i));
    }
  }
  return layout;
}

// The lines of a wrapped source and where each came from.
class Assembly {
 public:
  explicit Assembly(const ShaderSource& shader) : shader(shader) { origin.files = shader.files; }
  void generated(const std::string& text) {
    source += text;
    for (char c : text) {
      if (c == '\n') origin.lines.push_back({});
    }
  }
  void user(size_t line, const std::string& text) {
    source += text + "\n";
    origin.lines.push_back({shader.lines[line].file, shader.lines[line].number});
  }
  ofWrappedShader done(bool es300) {
    ofWrappedShader wrapped;
    wrapped.source = std::move(source);
    wrapped.origin = std::move(origin);
    wrapped.es300 = es300;
    return wrapped;
  }

 private:
  const ShaderSource& shader;
  std::string source;
  ofShader::SourceOrigin origin;
};

// "GLSL ES 3.00" for "300 es".
std::string languageOf(const std::string& versionNumber) {
  const std::string digits = versionNumber.substr(0, versionNumber.find(' '));
  if (digits.size() != 3) return "GLSL " + versionNumber;
  return "GLSL ES " + digits.substr(0, 1) + "." + digits.substr(1);
}

}  // namespace

const char* ShaderDialect::name(ofShaderDialect dialect) {
  switch (dialect) {
    case ofShaderDialect::Shadertoy:
      return "shadertoy";
    case ofShaderDialect::GlslViewer:
      return "glslviewer";
    case ofShaderDialect::GlslSandbox:
      return "glslsandbox";
    case ofShaderDialect::Ledglow:
      break;
  }
  return "ledglow";
}

bool ShaderDialect::fromName(const std::string& name, ofShaderDialect& dialect) {
  for (ofShaderDialect each : {ofShaderDialect::Ledglow, ofShaderDialect::Shadertoy,
                               ofShaderDialect::GlslViewer, ofShaderDialect::GlslSandbox}) {
    if (name == ShaderDialect::name(each)) {
      dialect = each;
      return true;
    }
  }
  return false;
}

ofShaderDialect ShaderDialect::recognise(const std::string& source, std::string& why) {
  if (contains(source, "\\bvoid\\s+mainImage\\s*\\(") &&
      !contains(source, "\\bvoid\\s+main\\s*\\(")) {
    why = "it defines mainImage() and no main()";
    return ofShaderDialect::Shadertoy;
  }
  if (contains(source, "\\bu_(time|resolution|mouse|delta|frame|date)\\b")) {
    why = "it uses glslViewer's u_ uniforms";
    return ofShaderDialect::GlslViewer;
  }
  if (contains(source, "\\b(time|resolution|mouse|surfaceSize|surfacePosition|backbuffer)\\b")) {
    why = "it uses GLSL sandbox's time, resolution or mouse";
  } else {
    why = "none of the dialects' names; y grows upward, as in GL";
  }
  return ofShaderDialect::GlslSandbox;
}

std::string ShaderDialect::declaredVersion(const ShaderSource& shader) {
  return layOut(shader).versionNumber;
}

ofWrappedShader ShaderDialect::wrapFragment(ofShaderDialect dialect, const ShaderSource& fragment,
                                            bool es300Context, bool es100Vertex,
                                            const ofPassWrapping& pass) {
  const Layout layout = layOut(fragment);
  const bool shadertoy = dialect == ofShaderDialect::Shadertoy;
  const bool declared = layout.version >= 0;
  // A #version of its own decides; Shadertoy's shaders are GLSL ES 3.00 where the context is.
  // A #version GL does not know is left for the compiler to say so.
  const bool es300 = declared ? !layout.versionNumber.empty() && layout.versionNumber != "100"
                              : shadertoy && es300Context && !es100Vertex;
  if (declared && es300 && !es300Context) {
    ofWrappedShader refused;
    refused.refusal = fragment.name() + " needs " + languageOf(layout.versionNumber) +
                      " (#version " + layout.versionNumber +
                      "); this OpenGL ES 2.0 context runs GLSL ES 1.00 only";
    return refused;
  }

  const bool mapped = pass.canvas || dialect == ofShaderDialect::Ledglow;
  std::vector<bool> moved(fragment.lines.size(), false);
  Assembly wrapped(fragment);
  if (declared) {
    wrapped.user(static_cast<size_t>(layout.version),
                 fragment.lines[static_cast<size_t>(layout.version)].text);
    moved[static_cast<size_t>(layout.version)] = true;
  } else if (es300) {
    wrapped.generated("#version 300 es\n");
  }
  for (int line : layout.extensions) {
    wrapped.user(static_cast<size_t>(line), fragment.lines[static_cast<size_t>(line)].text);
    moved[static_cast<size_t>(line)] = true;
  }
  wrapped.generated(pass.defines);
  const std::regex fragCoord("\\bgl_FragCoord\\b");
  auto addUserLines = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; i++) {
      const std::string& text = fragment.lines[i].text;
      if (moved[i]) {
        wrapped.user(i, "");
      } else if (mapped && text.find("gl_FragCoord") != std::string::npos) {
        wrapped.user(i, std::regex_replace(text, fragCoord, "ledglow_FragCoord"));
      } else {
        wrapped.user(i, text);
      }
    }
  };
  addUserLines(0, layout.prologueAt);
  wrapped.generated(es300 ? kPrecision300 : kPrecision);
  if (es300 && !shadertoy && !layout.declaresOutput) wrapped.generated(kFragColor300);
  if (pass.canvas) {
    wrapped.generated(kCanvasPrologue);
  } else if (dialect == ofShaderDialect::Ledglow) {
    wrapped.generated(kLedglowPrologue);
  }
  if (shadertoy) wrapped.generated(kShadertoyPrologue);
  addUserLines(layout.prologueAt, fragment.lines.size());
  if (shadertoy) {
    wrapped.generated(shadertoyEpilogue(es300, pass.keepsAlpha,
                                        pass.canvas ? "ledglow_FragCoord" : "gl_FragCoord"));
  }
  return wrapped.done(es300);
}

std::string ShaderDialect::builtInVertex(ofShaderDialect dialect, bool es300, bool canvas) {
  const bool sandbox = dialect == ofShaderDialect::GlslSandbox;
  const char* const in = es300 ? "in" : "attribute";
  const char* const out = es300 ? "out" : "varying";
  std::string source = es300 ? "#version 300 es\n" : "";
  source += std::string(in) + " vec4 position;\n" +
            "uniform mat4 modelViewMatrix;\n"
            "uniform mat4 projectionMatrix;\n" +
            out + " vec2 v_texcoord;\n";
  // The map is the origin and scale of this display's part of the canvas, in units of the
  // canvas (CanvasView::unitsFrom).
  if (canvas) source += "uniform vec4 ledglow_texcoordMap;\n";
  if (sandbox) {
    source += std::string("uniform vec2 ledglow_surfaceSize;\n") + out + " vec2 surfacePosition;\n";
  }
  source +=
      "void main() {\n"
      "  gl_Position = projectionMatrix * modelViewMatrix * position;\n"
      "  vec2 unit = gl_Position.xy / gl_Position.w * 0.5 + 0.5;\n";
  if (canvas) {
    source += "  v_texcoord = ledglow_texcoordMap.xy + ledglow_texcoordMap.zw * unit;\n";
  } else if (dialect == ofShaderDialect::Ledglow) {
    source += "  v_texcoord = vec2(unit.x, 1.0 - unit.y);\n";
  } else {
    source += "  v_texcoord = unit;\n";
  }
  // GLSL sandbox's surface spans the canvas too; its texture coordinates grow upward.
  if (sandbox) source += "  surfacePosition = (v_texcoord - 0.5) * ledglow_surfaceSize;\n";
  return source + "}\n";
}
