// ledglow: the LED shader display. Takes no arguments; everything else is fixed here.
#include "ofAppRunner.h"
#include "ofGLES2Renderer.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofSignalHandler.h"
#include "testApp.h"

int main() {
  ofSetLogLevel(OF_LOG_VERBOSE);
  ofInstallSignalHandlers();  // a signal during the set-up below still ends the program in order
  ofSetCurrentRenderer(ofPtr<ofBaseRenderer>(new ofGLES2Renderer("", "", true)));
  ofSetupOpenGL(1280, 720, OF_WINDOW);
  ofRunApp(new testApp());
  return 0;
}
