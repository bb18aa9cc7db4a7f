// ofAppRunner: owns the process-wide window and application, starts the window, runs its loop,
// turns termination signals into an orderly exit, and forwards the global window functions.
// Before any window exists the forwarding functions answer neutral values (0, false, empty).
#pragma once

#include <string>

#include "ofAppBaseWindow.h"
#include "ofBaseApp.h"
#include "ofConstants.h"
#include "ofRectangle.h"

void ofSetupOpenGL(int w, int h, int screenMode);
void ofSetupOpenGL(ofPtr<ofAppBaseWindow> windowPtr, int w, int h, int screenMode);
void ofSetupOpenGL(ofAppBaseWindow* windowPtr, int w, int h, int screenMode);

// Takes ownership of app, installs the exit callback and the signal handlers (unless main
// installed them already, before setting the window up).
void ofRunApp(ofBaseApp* app);
// Shares app; installs no signal handlers.
void ofRunApp(ofPtr<ofBaseApp> app);

ofBaseApp* ofGetAppPtr();
void ofSetAppPtr(ofPtr<ofBaseApp> appPtr);

void ofExit(int status = 0);
void ofSleepMillis(int millis);

// Window forwarding.
int ofGetFrameNum();
float ofGetFrameRate();
double ofGetLastFrameTime();
void ofSetFrameRate(int targetRate);
void ofHideCursor();
void ofShowCursor();
void ofSetOrientation(ofOrientation orientation);
ofOrientation ofGetOrientation();
bool ofDoesHWOrientation();
void ofSetWindowPosition(int x, int y);
void ofSetWindowShape(int width, int height);
int ofGetWindowPositionX();
int ofGetWindowPositionY();
int ofGetScreenWidth();
int ofGetScreenHeight();
int ofGetWindowWidth();
int ofGetWindowHeight();
ofPoint ofGetWindowSize();
int ofGetWidth();
int ofGetHeight();
ofRectangle ofGetWindowRect();
void ofSetWindowTitle(std::string title);
void ofEnableSetupScreen();
void ofDisableSetupScreen();
void ofToggleFullscreen();
void ofSetFullscreen(bool fullscreen);
int ofGetWindowMode();
void ofSetVerticalSync(bool bSync);

float ofRandomWidth();
float ofRandomHeight();
