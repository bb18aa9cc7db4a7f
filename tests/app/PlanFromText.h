// planFromText: the passes the player makes of a shader given as text (called `name`, which
// decides whether it is read as a Shadertoy export), with the built-in vertex shader. A plan that
// cannot be made fails the test that asked for it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PassPlan.h"

inline PassPlan planFromText(const std::string& name, const std::string& text,
                             const PassPlan::Recipe& recipe = {}) {
  PassPlan plan;
  std::vector<std::string> problems;
  const bool made = PassPlan::make(recipe, ShaderSource::fromText(name, text), ShaderSource(), {},
                                   plan, problems);
  EXPECT_TRUE(made) << (problems.empty() ? "" : problems.front());
  return plan;
}
