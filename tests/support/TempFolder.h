// TempFolder: a new, empty folder of the test's own (mkdtemp under the system's temporary
// folder), removed with everything in it when the object dies.
#pragma once

#include <string>

class TempFolder {
 public:
  explicit TempFolder(const std::string& name = "ledglow");
  ~TempFolder();

  bool ok() const { return !folder.empty(); }
  // The folder, without a trailing "/".
  const std::string& path() const { return folder; }
  // A path inside the folder.
  std::string operator/(const std::string& name) const { return folder + "/" + name; }
  // Writes `content` to the file `name` in the folder and returns its path.
  std::string write(const std::string& name, const std::string& content) const;

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

 private:
  std::string folder;
};
