// ofStyle: the default drawing style and copying.
#include "ofStyle.h"

#include <gtest/gtest.h>

#include "EveryStyleField.h"

TEST(ofStyle, Defaults) {
  ofStyle style;
  EXPECT_EQ(style.color.r, 255);
  EXPECT_EQ(style.color.g, 255);
  EXPECT_EQ(style.color.b, 255);
  EXPECT_EQ(style.color.a, 255);
  EXPECT_EQ(style.bgColor.r, 200);
  EXPECT_EQ(style.bgColor.g, 200);
  EXPECT_EQ(style.bgColor.b, 200);
  EXPECT_EQ(style.bgColor.a, 255);
  EXPECT_EQ(style.polyMode, OF_POLY_WINDING_ODD);
  EXPECT_EQ(style.rectMode, OF_RECTMODE_CORNER);
  EXPECT_TRUE(style.fill);
  EXPECT_EQ(style.drawBitmapMode, OF_BITMAPMODE_MODEL_BILLBOARD);
  // The cast pins the enumerator's value 4, not only its name, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(style.drawBitmapMode), 4);
  EXPECT_EQ(style.blendMode, OF_BLENDMODE_DISABLED);
  EXPECT_FALSE(style.smoothing);
  EXPECT_EQ(style.circleResolution, 20);
  EXPECT_EQ(style.sphereResolution, 20);
  EXPECT_EQ(style.curveResolution, 20);
  EXPECT_EQ(style.lineWidth, 1.0f);
}

TEST(ofStyle, CopiesEveryField) {
  const ofStyle style = styleWithEveryFieldChanged();
  // Copy construction and copy assignment are checked against one source separately, since each
  // can be defined on its own and skip a field the other copies.
  const ofStyle copied(style);
  expectSameStyle(copied, style);
  ofStyle assigned;
  assigned = style;
  expectSameStyle(assigned, style);
}
