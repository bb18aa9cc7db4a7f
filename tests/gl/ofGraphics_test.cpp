// The drawing front-end without a GL context, as in main before the window exists: the GLES2
// renderer is installed and takes the style without touching GL; the style stack and colour
// rules work on the CPU alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EveryStyleField.h"
#include "LogCapture.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofStyle.h"

namespace {

const char* const grayWarning =
    "ofSetColor(int hexColor) - has changed to ofSetColor(int gray) - perhaps you want "
    "ofSetHexColor instead?";

int occurrences(const std::string& text, const std::string& fragment) {
  int count = 0;
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
    count++;
  }
  return count;
}

}  // namespace

class GraphicsWithoutContextTest : public ::testing::Test {
 protected:
  void SetUp() override { ofSetCurrentRenderer(std::make_shared<ofGLES2Renderer>("", "", true)); }
  // The style is process-wide: leave the default behind for the next test.
  void TearDown() override {
    ofSetupGraphicDefaults();
    ofGetCurrentRenderer().reset();
  }
};

TEST_F(GraphicsWithoutContextTest, InstallingARendererHandsItTheStyleAndBackground) {
  ofSetBackgroundColor(51, 102, 153);
  ofSetRectMode(OF_RECTMODE_CENTER);
  ofSetCurrentRenderer(std::make_shared<ofGLES2Renderer>("", "", true));
  EXPECT_EQ(ofGetCurrentRenderer()->getType(), "GLES2");
  EXPECT_EQ(ofGetRectMode(), OF_RECTMODE_CENTER);
  const float* bg = ofBgColorPtr();
  EXPECT_FLOAT_EQ(bg[0], 51 * (1.0f / 255.0f));
  EXPECT_FLOAT_EQ(bg[1], 102 * (1.0f / 255.0f));
  EXPECT_FLOAT_EQ(bg[2], 153 * (1.0f / 255.0f));
  EXPECT_FLOAT_EQ(bg[3], 1.0f);
}

TEST_F(GraphicsWithoutContextTest, DefaultStyleReachesTheRenderer) {
  EXPECT_EQ(ofGetFill(), OF_FILLED);
  EXPECT_EQ(ofGetRectMode(), OF_RECTMODE_CORNER);
  EXPECT_FLOAT_EQ(ofBgColorPtr()[0], 200 * (1.0f / 255.0f));
}

TEST_F(GraphicsWithoutContextTest, SetColorStoresTheLowEightBits) {
  ofSetColor(300, 0, 0);
  EXPECT_EQ(ofGetStyle().color, ofColor(44, 0, 0));
  ofSetHexColor(0x336699);
  EXPECT_EQ(ofGetStyle().color, ofColor(0x33, 0x66, 0x99));
}

TEST_F(GraphicsWithoutContextTest, GrayAboveRangeWarnsOnceAndStillSetsIt) {
  LogCapture log;
  ofSetColor(255);
  EXPECT_EQ(occurrences(log.text(), grayWarning), 0);
  ofSetColor(256);
  EXPECT_EQ(occurrences(log.text(), grayWarning), 1);
  EXPECT_EQ(ofGetStyle().color, ofColor(0, 0, 0));  // 256 keeps its low eight bits
}

TEST_F(GraphicsWithoutContextTest, SetStyleAppliesEveryField) {
  const ofStyle style = styleWithEveryFieldChanged();
  ofSetStyle(style);
  expectSameStyle(ofGetStyle(), style);
  EXPECT_EQ(ofGetFill(), OF_OUTLINE);
  EXPECT_EQ(ofGetRectMode(), OF_RECTMODE_CENTER);
}

// The history keeps the 32 newest styles; the pop after those finds nothing and changes nothing.
TEST_F(GraphicsWithoutContextTest, StyleHistoryIsThirtyTwoDeep) {
  for (int width = 1; width <= 33; width++) {
    ofSetLineWidth(width);
    ofPushStyle();
  }
  ofSetLineWidth(100);
  for (int expected = 33; expected >= 2; expected--) {
    ofPopStyle();
    EXPECT_EQ(ofGetStyle().lineWidth, expected);
  }
  ofPopStyle();
  EXPECT_EQ(ofGetStyle().lineWidth, 2);
}
