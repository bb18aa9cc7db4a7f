/*
 * Creates a unique folder with mkdtemp and removes it recursively in the destructor. write places
 * files inside it.
 */
#include "TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

TempFolder::TempFolder(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  // mkdtemp rewrites the XXXXXX in place, hence the writable data(). On failure `folder` stays
  // empty, so ok() is false and the destructor removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failing removal from throwing out of the destructor.
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& content) const {
  const std::string file = *this / name;
  std::ofstream(file, std::ios::binary) << content;
  return file;
}
