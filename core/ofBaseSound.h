// ofBaseSoundInput / ofBaseSoundOutput: the sound callbacks every application inherits.
// Nothing in ledglow produces or consumes sound; the defaults forward to the simpler forms.
#pragma once

class ofBaseSoundInput {
 public:
  virtual ~ofBaseSoundInput() = default;
  virtual void audioIn(float* buffer, int bufferSize, int nChannels, int /*deviceID*/,
                       unsigned long long /*tickCount*/) {
    audioIn(buffer, bufferSize, nChannels);
  }
  virtual void audioIn(float* buffer, int bufferSize, int nChannels) {
    audioReceived(buffer, bufferSize, nChannels);
  }
  virtual void audioReceived(float*, int, int) {}
};

class ofBaseSoundOutput {
 public:
  virtual ~ofBaseSoundOutput() = default;
  virtual void audioOut(float* buffer, int bufferSize, int nChannels, int /*deviceID*/,
                        unsigned long long /*tickCount*/) {
    audioOut(buffer, bufferSize, nChannels);
  }
  virtual void audioOut(float* buffer, int bufferSize, int nChannels) {
    audioRequested(buffer, bufferSize, nChannels);
  }
  virtual void audioRequested(float*, int, int) {}
};
