#include "ofLog.h"

int main() {
  ofSetLogLevel(OF_LOG_VERBOSE);
  ofLogNotice("ledglow") << "starting";
  return 0;
}
