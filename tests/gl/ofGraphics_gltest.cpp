// The drawing front-end with the GLES2 renderer on a real GL context: what reaches GL and the
// renderer's uniforms, next to what the front-end keeps in the style.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "GLES2RendererFixture.h"

class GraphicsTest : public GLES2RendererFixture {};

TEST_F(GraphicsTest, SetColorKeepsLowBitsInTheStyleAndFullValuesInTheRenderer) {
  ofSetColor(300, 0, 0);
  EXPECT_EQ(ofGetStyle().color.r, 44);
  EXPECT_NEAR(uniform("color")[0], 300 / 255.0f, 1e-5);
}

TEST_F(GraphicsTest, DisableBlendModeSwitchesGLBlendingOffItself) {
  ofEnableAlphaBlending();
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  ofDisableBlendMode();
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(ofGetStyle().blendMode, OF_BLENDMODE_DISABLED);
  ofEnableBlendMode(OF_BLENDMODE_DISABLED);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  ofEnableAlphaBlending();
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GraphicsTest, ClearAndBackgroundReachTheFrame) {
  ofClear(0, 0, 0, 0);
  EXPECT_EQ(context->pixel(3, 3), (RGBA{0, 0, 0, 0}));
  ofClear(ofColor(1, 2, 3, 4));
  EXPECT_EQ(context->pixel(3, 3), (RGBA{1, 2, 3, 4}));
  ofBackground(50, 60, 70);
  EXPECT_EQ(context->pixel(3, 3), (RGBA{50, 60, 70, 255}));
  EXPECT_EQ(ofGetStyle().bgColor, ofColor(50, 60, 70, 255));

  // Only the style: nothing is cleared.
  ofSetBackgroundColor(200);
  EXPECT_EQ(context->pixel(3, 3), (RGBA{50, 60, 70, 255}));
  EXPECT_EQ(ofGetStyle().bgColor, ofColor(200, 200, 200, 255));
}

TEST_F(GraphicsTest, PopStyleRestoresWhatTheRendererDraws) {
  ofSetColor(255, 0, 0);
  ofPushStyle();
  ofSetColor(0, 0, 255);
  ofNoFill();
  ofPopStyle();
  glDisable(GL_BLEND);
  ofClear(0, 0, 0, 255);
  ofRect(0, 0, 10, 10);
  EXPECT_EQ(context->pixel(5, 5), (RGBA{255, 0, 0, 255}));
}
