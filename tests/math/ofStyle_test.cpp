// ofStyle: the default drawing style and copying.
#include "ofStyle.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(static_cast<int>(style.drawBitmapMode), 4);
  EXPECT_EQ(style.blendMode, OF_BLENDMODE_DISABLED);
  EXPECT_FALSE(style.smoothing);
  EXPECT_EQ(style.circleResolution, 20);
  EXPECT_EQ(style.sphereResolution, 20);
  EXPECT_EQ(style.curveResolution, 20);
  EXPECT_EQ(style.lineWidth, 1.0f);
}

TEST(ofStyle, CopiesEveryField) {
  ofStyle style;
  style.color.set(1, 2, 3, 4);
  style.bgColor.set(5, 6, 7, 8);
  style.polyMode = OF_POLY_WINDING_NONZERO;
  style.rectMode = OF_RECTMODE_CENTER;
  style.fill = false;
  style.drawBitmapMode = OF_BITMAPMODE_SIMPLE;
  style.blendMode = OF_BLENDMODE_ALPHA;
  style.smoothing = true;
  style.circleResolution = 3;
  style.sphereResolution = 4;
  style.curveResolution = 5;
  style.lineWidth = 2.5f;

  const ofStyle copies[] = {ofStyle(style), [&] {
                              ofStyle assigned;
                              assigned = style;
                              return assigned;
                            }()};
  for (const ofStyle& copy : copies) {
    EXPECT_EQ(copy.color.a, 4);  // alpha too, not only what == compares
    EXPECT_EQ(copy.color, ofColor(1, 2, 3));
    EXPECT_EQ(copy.bgColor.a, 8);
    EXPECT_EQ(copy.bgColor, ofColor(5, 6, 7));
    EXPECT_EQ(copy.polyMode, OF_POLY_WINDING_NONZERO);
    EXPECT_EQ(copy.rectMode, OF_RECTMODE_CENTER);
    EXPECT_FALSE(copy.fill);
    EXPECT_EQ(copy.drawBitmapMode, OF_BITMAPMODE_SIMPLE);
    EXPECT_EQ(copy.blendMode, OF_BLENDMODE_ALPHA);
    EXPECT_TRUE(copy.smoothing);
    EXPECT_EQ(copy.circleResolution, 3);
    EXPECT_EQ(copy.sphereResolution, 4);
    EXPECT_EQ(copy.curveResolution, 5);
    EXPECT_EQ(copy.lineWidth, 2.5f);
  }
}
