// UserProgram: a GL program built from a fragment shader of a dialect as the player builds it
// (UserShader), and put in use, for the tests of the pieces that find and feed what it declares.
// Its build lines are kept out of the test's output. Needs a current GL context.
#pragma once

#include <string>

#include "LogCapture.h"
#include "UserShader.h"
#include "ofShader.h"

class UserProgram {
 public:
  UserProgram(const std::string& fragment, const std::string& dialect) {
    LogCapture quiet;
    const UserShader user(ShaderSource::fromText("test.frag", fragment), {},
                          {dialect, "--dialect"});
    std::string failure;
    linked = user.build(shader, false, failure);
    if (linked) glUseProgram(shader.getProgram());
  }

  // 0 when it did not link.
  GLuint id() const { return linked ? shader.getProgram() : 0; }

 private:
  ofShader shader;
  bool linked = false;
};
