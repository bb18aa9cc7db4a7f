// UserShader: a shader program from the user's files: the fragment shader wrapped for its
// dialect, the user's vertex shader or a built-in one that passes the rectangle through the
// renderer's matrices, compiled with errors that name the user's file and line, and linked.
// Used by the player and by --check.
#pragma once

#include <string>

#include "ShaderDialect.h"
#include "ofShader.h"

class UserShader {
 public:
  struct File {
    std::string name;  // as the user gave it, for messages
    std::string text;
  };

  // `dialectName` empty: recognised from the fragment shader's source.
  UserShader(File fragment, File vertex, const std::string& dialectName);

  ofShaderDialect getDialect() const { return dialect; }
  const std::string& getFragmentName() const { return fragment.name; }

  // The same files in a newer version, in the dialect named on the command line or recognised
  // from the new source.
  UserShader withFiles(File newFragment, File newVertex) const;

  // Compiles and links into `shader`; true when the program linked. Logs the dialect and why.
  // A stage that does not compile has said why; the link is then left out, as it would only
  // add "program lacks a fragment shader".
  bool build(ofShader& shader) const;
  // For the LED display's own files (--check without a shader file): the link follows a failed
  // compile too, so that the check logs what the display logs when it loads them.
  void linkAfterAFailedCompile() { linkAlways = true; }

 private:
  File fragment;
  File vertex;              // empty text: the built-in one
  std::string dialectName;  // as named on the command line; empty: recognised
  ofShaderDialect dialect = ofShaderDialect::Ledglow;
  std::string why;
  bool linkAlways = false;
};
