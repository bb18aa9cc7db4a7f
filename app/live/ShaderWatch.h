// ShaderWatch: --watch. Sees the user's shader files and the files they include saved, through
// inotify on each file and on its folder, so that a save in place, an editor's save into a new
// file renamed over the old one, and a file deleted and then made again are all seen; editors'
// temporary files beside it are not. Its thread reads the files with what they include, after
// the saves have settled, follows the files a new version includes, and keeps only the newest
// version for the frame loop, which takes it at the start of a frame: however many saves come,
// the main thread never reads a file and builds at most one program per frame.
// Limits: the files are read as ShaderSource reads them; a folder that goes away ends the watch
// of its files, with a log line; a save made while the program starts may be missed.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "ReaderThread.h"
#include "ShaderSource.h"
#include "ofUniqueFd.h"

class ShaderWatch {
 public:
  // A version of the files, read after a save.
  struct Version {
    std::string changed;                // the files that were saved, as the user named them
    ShaderSource fragment;              // both shaders as they are now, with what they include
    ShaderSource vertex;                // no files: no vertex file was given
    std::vector<ShaderSource> buffers;  // the passes' own files (--buffer), in their order
    std::string error;                  // a file could not be read: why, naming it; empty: all read
    bool gone = false;  // ... because a file it had is not there (deleted, or renamed away)
  };

  // The shaders as the user named them (`vertexFile` may be empty; `bufferFiles`: the files of
  // Shadertoy's buffers), and every file their version at start was read from (theirs and what
  // they include).
  ShaderWatch(const std::string& fragmentFile, const std::string& vertexFile,
              const std::vector<std::string>& files,
              const std::vector<std::string>& bufferFiles = {});

  // Watches the files and their folders and starts the thread; false, with an error line, when
  // that cannot be done (the program then goes on without reloading).
  bool start();

  // Main thread: the newest version since the last call, if any. One atomic load when none.
  bool take(Version& version);

  ShaderWatch(const ShaderWatch&) = delete;
  ShaderWatch& operator=(const ShaderWatch&) = delete;

 private:
  struct WatchedFile {
    std::string path;  // as the user named it
    std::string folder;
    std::string name;  // in its folder
    int folderWatch = -1;
    int fileWatch = -1;  // follows links; -1 while the file is not there
  };

  void run(ReaderThread& thread);
  // Reads the queued events and marks the files they touch in `saved`.
  void readEvents(std::vector<char>& buffer, std::vector<bool>& saved);
  void watchFile(WatchedFile& file);
  // Watches `paths` from now on (the ones already watched keep their watches).
  void follow(const std::vector<std::string>& paths);
  // Reads the files after saves of `changed`, and follows what they include now.
  Version readVersion(const std::vector<std::string>& changed);

  std::string fragmentFile;
  std::string vertexFile;
  std::vector<std::string> bufferFiles;
  std::vector<WatchedFile> files;
  ofUniqueFd inotify;
  std::mutex mutex;
  Version pending;                          // under mutex
  std::vector<std::string> pendingChanged;  // under mutex: the files saved for it
  std::atomic<bool> hasPending{false};
  ReaderThread thread;  // last: stopped before the members it reads go
};
