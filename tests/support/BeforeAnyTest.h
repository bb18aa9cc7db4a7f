// BeforeAnyTest: runs a function once in the test process, before its first test (a gtest
// environment, registered when the process starts). For what only the first use in a process
// shows, such as the first mouse notification or the runner before any window: by the time a
// test runs, the tests shuffled before it may have used it already.
//   const ::testing::Environment* const first = BeforeAnyTest::add([] { ... });
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

class BeforeAnyTest : public ::testing::Environment {
 public:
  static ::testing::Environment* add(std::function<void()> body) {
    return ::testing::AddGlobalTestEnvironment(new BeforeAnyTest(std::move(body)));
  }

  void SetUp() override {
    if (ran) return;  // --gtest_repeat sets the environments up again
    ran = true;
    body();
  }

 private:
  explicit BeforeAnyTest(std::function<void()> body) : body(std::move(body)) {}

  std::function<void()> body;
  bool ran = false;
};
