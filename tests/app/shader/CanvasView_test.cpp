#include "CanvasView.h"

#include <gtest/gtest.h>

// Where the corners of a display's pixels land on the canvas decides what the shader draws
// there: checked for both directions of y, at the display's corners.
TEST(CanvasView, MappingsTakeTheDisplaysCornersToItsRectangleOfTheCanvas) {
  CanvasView view;
  std::string problem;
  ASSERT_TRUE(CanvasView::parse("2560x1440+1280+720", view, problem)) << problem;
  ASSERT_TRUE(view.holds(1280, 720));
  EXPECT_FALSE(view.holds(1281, 720));
  auto at = [](const CanvasView::Mapping& m, double x, double y) {
    return std::make_pair(m.originX + m.scaleX * x, m.originY + m.scaleY * y);
  };
  // GL's window coordinates: (0, 0) is the display's bottom left corner.
  const CanvasView::Mapping up = view.pixelsFrom(720, false);
  EXPECT_EQ(at(up, 0, 0), std::make_pair(1280.0, 0.0));  // the canvas's bottom row
  EXPECT_EQ(at(up, 1280, 720), std::make_pair(2560.0, 720.0));
  const CanvasView::Mapping down = view.pixelsFrom(720, true);
  EXPECT_EQ(at(down, 0, 0), std::make_pair(1280.0, 1440.0));  // y counted from the top
  EXPECT_EQ(at(down, 0, 720), std::make_pair(1280.0, 720.0));
  const CanvasView::Mapping units = view.unitsFrom(1280, 720, false);
  EXPECT_EQ(at(units, 0, 0), std::make_pair(0.5, 0.0));
  EXPECT_EQ(at(units, 1, 1), std::make_pair(1.0, 0.5));
  const CanvasView::Mapping unitsDown = view.unitsFrom(1280, 720, true);
  EXPECT_EQ(at(unitsDown, 0, 1), std::make_pair(0.5, 0.5));
  EXPECT_EQ(at(unitsDown, 1, 0), std::make_pair(1.0, 1.0));
  // Without a canvas a display is its own: every mapping is the identity, but for y downward.
  const CanvasView own = CanvasView::whole(1280, 720);
  EXPECT_FALSE(CanvasView().given());
  EXPECT_EQ(at(own.pixelsFrom(720, false), 17, 33), std::make_pair(17.0, 33.0));
  EXPECT_EQ(at(own.pixelsFrom(720, true), 17, 33), std::make_pair(17.0, 687.0));
}

TEST(CanvasView, WhatIsNotACanvasRectangleIsRefusedAndLeavesTheViewAsItWas) {
  const char* const refused[] = {"",
                                 "2560x720",
                                 "2560x720+0",
                                 "0x720+0+0",
                                 "2560x0+0+0",
                                 "-2560x720+0+0",
                                 "2560x720-1+0",
                                 "2560x720+0+720",
                                 "65536x1+0+0",
                                 "2560x720+0+0 ",
                                 "2560X720+0+0",
                                 "1e3x720+0+0"};
  for (const char* text : refused) {
    CanvasView view = CanvasView::whole(7, 7);
    std::string problem;
    EXPECT_FALSE(CanvasView::parse(text, view, problem)) << text;
    EXPECT_FALSE(problem.empty()) << text;
    EXPECT_EQ(view.width, 7) << text;
  }
  CanvasView largest;
  std::string problem;
  EXPECT_TRUE(CanvasView::parse("65535x65535+65534+0", largest, problem)) << problem;
}
