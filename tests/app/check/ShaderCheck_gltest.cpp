// --check on its own off-screen context: "NAME: ok" on the output and 0 for a shader that links;
// the compiler's lines with the user's file and line, "NAME: failed" on the error stream and 1
// for one that does not. No display is opened, and the context is gone afterwards.
#include "ShaderCheck.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "PlanFromText.h"

TEST(ShaderCheckTest, SaysOkOrFailedWithTheCompilersLinesAndGivesTheStatus) {
  struct Case {
    const char* source;
    int status;
    std::string out, err;
    std::string logged;  // a line of the log; "": none at the warning level and above
  };
  const Case cases[] = {
      {"void mainImage(out vec4 c, in vec2 p) { c = vec4(p, 0.0, 1.0); }\n", 0, "toy.frag: ok\n",
       "", ""},
      {"void mainImage(out vec4 c, in vec2 p) {\n  c = vec4(p, 0.0, 1.0) +;\n}\n", 1, "",
       "toy.frag: failed\n", "toy.frag:2: error: syntax error"},
      {"uniform float u_time;\nvoid main() {\n  gl_FragColor = vec4(u_tme);\n}\n", 1, "",
       "toy.frag: failed\n", "toy.frag:3: error: `u_tme' undeclared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const PassPlan plan = planFromText("toy.frag", c.source);
    PlayerTextures textures;
    LogCapture log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = ShaderCheck::run(plan, textures, nullptr, false);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
    if (c.logged.empty()) {
      EXPECT_FALSE(log.contains(":error]") || log.contains("[error]")) << log.text();
    } else {
      EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
    EXPECT_FALSE(log.contains("display layer")) << log.text();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  }
}
