/*
 * Builds a style that departs from a default ofStyle in every field, and compares two styles with
 * one gtest expectation per field, so a test that copies or applies a whole style can check the
 * result against the built one and see which field went missing.
 */
#include "EveryStyleField.h"

#include <gtest/gtest.h>

ofStyle styleWithEveryFieldChanged() {
  ofStyle style;
  // The two colours use eight different values, so a copy that swaps color and bgColor fails too.
  style.color.set(1, 2, 3, 4);
  style.bgColor.set(5, 6, 7, 8);
  style.polyMode = OF_POLY_WINDING_NONZERO;
  style.rectMode = OF_RECTMODE_CENTER;
  style.fill = false;
  style.drawBitmapMode = OF_BITMAPMODE_SIMPLE;
  style.blendMode = OF_BLENDMODE_ADD;
  style.smoothing = true;
  style.circleResolution = 7;
  style.sphereResolution = 8;
  style.curveResolution = 9;
  // 2.5 is exact in a float, so the exact EXPECT_EQ on lineWidth holds after a plain copy.
  style.lineWidth = 2.5f;
  return style;
}

void expectSameStyle(const ofStyle& actual, const ofStyle& expected) {
  EXPECT_EQ(actual.color, expected.color);
  EXPECT_EQ(actual.color.a, expected.color.a);
  EXPECT_EQ(actual.bgColor, expected.bgColor);
  EXPECT_EQ(actual.bgColor.a, expected.bgColor.a);
  EXPECT_EQ(actual.polyMode, expected.polyMode);
  EXPECT_EQ(actual.rectMode, expected.rectMode);
  EXPECT_EQ(actual.fill, expected.fill);
  EXPECT_EQ(actual.drawBitmapMode, expected.drawBitmapMode);
  EXPECT_EQ(actual.blendMode, expected.blendMode);
  EXPECT_EQ(actual.smoothing, expected.smoothing);
  EXPECT_EQ(actual.circleResolution, expected.circleResolution);
  EXPECT_EQ(actual.sphereResolution, expected.sphereResolution);
  EXPECT_EQ(actual.curveResolution, expected.curveResolution);
  EXPECT_EQ(actual.lineWidth, expected.lineWidth);
}
