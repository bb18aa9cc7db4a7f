#include "ShaderWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "ofLog.h"

namespace {

// A save is over when no event came for this long; a stream of saves is read at least this
// often anyway.
constexpr int kSettleMillis = 30;
constexpr auto kLongestSettle = std::chrono::milliseconds(300);

// What a folder tells about a file in it: written and closed, renamed or moved in, deleted or
// renamed away; and about itself: gone.
constexpr uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The file itself (through a link, too): written and closed.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE;

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameIn(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ShaderWatch::ShaderWatch(const std::string& fragmentFile, const std::string& vertexFile,
                         const std::vector<std::string>& watched,
                         const std::vector<std::string>& bufferFiles)
    : fragmentFile(fragmentFile), vertexFile(vertexFile), bufferFiles(bufferFiles) {
  for (const std::string& path : watched) {
    WatchedFile file;
    file.path = path;
    file.folder = folderOf(path);
    file.name = nameIn(path);
    files.push_back(file);
  }
}

bool ShaderWatch::start() {
  inotify.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!inotify) {
    ofLogError("ShaderWatch") << "--watch: inotify: " << std::strerror(errno)
                              << "; the shaders will not be reloaded";
    return false;
  }
  for (WatchedFile& file : files) {
    file.folderWatch = inotify_add_watch(inotify.get(), file.folder.c_str(), kFolderEvents);
    if (file.folderWatch < 0) {
      ofLogError("ShaderWatch") << "--watch: cannot watch the folder " << file.folder << ": "
                                << std::strerror(errno) << "; the shaders will not be reloaded";
      return false;
    }
    watchFile(file);
  }
  if (!thread.start([this](ReaderThread& self) { run(self); })) return false;
  for (const WatchedFile& file : files) {
    ofLogNotice("ShaderWatch") << "watching " << file.path << " for saves";
  }
  return true;
}

void ShaderWatch::watchFile(WatchedFile& file) {
  // A new file (renamed over the old one, or made again) is a new inode: its own watch. The old
  // one's watch goes, or the backup an editor keeps of it would count as the shader.
  const int watch = inotify_add_watch(inotify.get(), file.path.c_str(), kFileEvents);
  if (file.fileWatch >= 0 && file.fileWatch != watch) {
    inotify_rm_watch(inotify.get(), file.fileWatch);
  }
  file.fileWatch = watch;
}

bool ShaderWatch::take(Version& version) {
  if (!hasPending.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> hold(mutex);
  version = std::move(pending);
  pending = Version();
  hasPending.store(false, std::memory_order_relaxed);
  return true;
}

void ShaderWatch::run(ReaderThread& self) {
  std::vector<char> buffer(64 * 1024);
  std::vector<bool> saved;
  for (;;) {
    if (self.waitFor(inotify.get(), -1) != ReaderThread::Readable) return;
    saved.assign(files.size(), false);
    readEvents(buffer, saved);
    const auto latest = std::chrono::steady_clock::now() + kLongestSettle;
    for (;;) {
      const ReaderThread::Wake wake = self.waitFor(inotify.get(), kSettleMillis);
      if (wake == ReaderThread::Stopping) return;
      if (wake == ReaderThread::TimedOut) break;
      readEvents(buffer, saved);
      if (std::chrono::steady_clock::now() >= latest) break;
    }
    std::vector<std::string> changed;
    for (size_t i = 0; i < files.size(); i++) {
      if (!saved[i]) continue;
      watchFile(files[i]);
      changed.push_back(files[i].path);
    }
    if (!changed.empty()) {
      {
        // A version the frame loop has not taken yet is replaced: its files count as saved.
        std::lock_guard<std::mutex> hold(mutex);
        for (size_t i = 0; hasPending && i < pendingChanged.size(); i++) {
          if (std::find(changed.begin(), changed.end(), pendingChanged[i]) == changed.end()) {
            changed.push_back(pendingChanged[i]);
          }
        }
      }
      Version version = readVersion(changed);  // outside the lock: take() never waits for a read
      std::lock_guard<std::mutex> hold(mutex);
      pending = std::move(version);
      pendingChanged = std::move(changed);
      hasPending.store(true, std::memory_order_release);
    }
    if (std::none_of(files.begin(), files.end(),
                     [](const WatchedFile& file) { return file.folderWatch >= 0; })) {
      return;
    }
  }
}

void ShaderWatch::readEvents(std::vector<char>& buffer, std::vector<bool>& saved) {
  for (;;) {
    const ssize_t got = read(inotify.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // EAGAIN: all read
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        saved.assign(files.size(), true);  // events were lost: read everything again
        continue;
      }
      for (size_t i = 0; i < files.size(); i++) {
        WatchedFile& file = files[i];
        if (event->wd == file.fileWatch && (event->mask & kFileEvents)) saved[i] = true;
        if (event->wd != file.folderWatch) continue;
        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
          ofLogError("ShaderWatch") << "the folder " << file.folder << " is gone; " << file.path
                                    << " is no longer watched";
          file.folderWatch = -1;
        } else if (event->len > 0 && file.name == event->name) {
          saved[i] = true;
        }
      }
    }
  }
}

void ShaderWatch::follow(const std::vector<std::string>& paths) {
  std::vector<WatchedFile> followed;
  for (const std::string& path : paths) {
    auto known = std::find_if(files.begin(), files.end(),
                              [&](const WatchedFile& file) { return file.path == path; });
    if (known != files.end()) {
      followed.push_back(*known);
      continue;
    }
    WatchedFile file;
    file.path = path;
    file.folder = folderOf(path);
    file.name = nameIn(path);
    file.folderWatch = inotify_add_watch(inotify.get(), file.folder.c_str(), kFolderEvents);
    if (file.folderWatch < 0) {
      ofLogError("ShaderWatch") << "--watch: cannot watch the folder " << file.folder << ": "
                                << std::strerror(errno) << "; " << path << " is not watched";
      continue;
    }
    watchFile(file);
    ofLogNotice("ShaderWatch") << "watching " << path << " for saves";
    followed.push_back(file);
  }
  // A file no longer included is no longer read; its folder's watch may serve others and stays.
  for (const WatchedFile& file : files) {
    const bool kept = std::any_of(followed.begin(), followed.end(), [&](const WatchedFile& other) {
      return other.fileWatch == file.fileWatch;
    });
    if (!kept && file.fileWatch >= 0) inotify_rm_watch(inotify.get(), file.fileWatch);
  }
  files = std::move(followed);
}

ShaderWatch::Version ShaderWatch::readVersion(const std::vector<std::string>& changed) {
  Version version;
  for (const std::string& path : changed) {
    version.changed += (version.changed.empty() ? "" : ", ") + path;
  }
  std::string missing;
  bool read =
      ShaderSource::read(fragmentFile, fragmentFile, version.fragment, version.error, missing);
  if (read && !vertexFile.empty()) {
    read = ShaderSource::read(vertexFile, vertexFile, version.vertex, version.error, missing);
  }
  version.buffers.resize(bufferFiles.size());
  for (size_t i = 0; read && i < bufferFiles.size(); i++) {
    read = ShaderSource::read(bufferFiles[i], bufferFiles[i], version.buffers[i], version.error,
                              missing);
  }
  if (!read) {
    // A file it had that is not there now is mid-save; one it never had is a mistake.
    version.gone = std::any_of(files.begin(), files.end(),
                               [&](const WatchedFile& file) { return file.path == missing; });
    return version;
  }
  std::vector<std::string> paths = version.fragment.files;
  paths.insert(paths.end(), version.vertex.files.begin(), version.vertex.files.end());
  for (const ShaderSource& buffer : version.buffers) {
    paths.insert(paths.end(), buffer.files.begin(), buffer.files.end());
  }
  follow(paths);
  return version;
}
