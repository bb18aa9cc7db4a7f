// EveryStyleField: for the tests that copy or apply a whole drawing style. A style with every
// field away from its default, and a check that two styles agree field by field (the colours'
// alpha too, which ofColor's == leaves out), so that a field forgotten in a copy shows.
#pragma once

#include "ofStyle.h"

// Every field differs from a default ofStyle.
ofStyle styleWithEveryFieldChanged();
// A gtest expectation per field.
void expectSameStyle(const ofStyle& actual, const ofStyle& expected);
