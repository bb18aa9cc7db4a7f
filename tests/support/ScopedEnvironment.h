// ScopedEnvironment: sets an environment variable (or unsets it, for a null value) for one scope,
// and puts back what was there before when it ends.
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) {
      hadValue = true;
      saved = old;
    }
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnvironment() { hadValue ? setenv(name, saved.c_str(), 1) : unsetenv(name); }

  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name;
  bool hadValue = false;
  std::string saved;
};
