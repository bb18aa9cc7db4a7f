/*
 * Works out the sending identity for sACN: here() fills the 16-byte CID from chooseCid and the
 * name from the host name, and cidText turns the CID back into text. chooseCid prefers a SHA-1
 * name-based UUID made from /etc/machine-id, so the same machine always gets the same CID.
 * Otherwise it reuses, or creates and saves, a random one in a file under stateFolder, and as a
 * last resort falls back to an unsaved random one with a notice.
 */
#include "SacnSource.h"

#include <Poco/SHA1Engine.h>
#include <Poco/UUID.h>
#include <Poco/UUIDGenerator.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "ofLog.h"

namespace {

// The namespace of ledglow's name-based CIDs (a random UUID, fixed here once).
const char* const kCidNamespace = "6f0d3c52-9b1e-4c7a-8f6e-2d4b5a1c9e37";

std::string firstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// The folder ledglow keeps its state in, made if need be; "" when there is none.
std::string stateFolder() {
  if (const char* state = std::getenv("STATE_DIRECTORY")) {
    // $STATE_DIRECTORY may list several folders separated by ':'; only the first is used, and only
    // if it is absolute.
    if (*state == '/') return std::string(state).substr(0, std::string(state).find(':'));
  }
  std::string base;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    base = std::string(home) + "/.local/state";
    // mkdir results are not checked: an existing folder is fine, and one that cannot be made shows
    // up later, when the CID file cannot be written.
    mkdir((std::string(home) + "/.local").c_str(), 0700);
  } else {
    return "";
  }
  mkdir(base.c_str(), 0700);
  const std::string folder = base + "/ledglow";
  mkdir(folder.c_str(), 0700);
  return folder;
}

Poco::UUID chooseCid() {
  Poco::UUIDGenerator& generator = Poco::UUIDGenerator::defaultGenerator();
  const std::string machine = firstLine("/etc/machine-id");
  // Shorter lines, including the empty one a missing file gives, count as no machine id.
  if (machine.size() >= 32) {
    Poco::SHA1Engine sha1;
    return generator.createFromName(Poco::UUID(kCidNamespace), "ledglow sACN " + machine, sha1,
                                    Poco::UUID::UUID_NAME_BASED_SHA1);
  }
  const std::string folder = stateFolder();
  const std::string kept = folder.empty() ? "" : folder + "/sacn-cid";
  Poco::UUID cid;
  if (!kept.empty() && cid.tryParse(firstLine(kept))) return cid;
  cid = generator.createRandom();
  if (!kept.empty() && (std::ofstream(kept) << cid.toString() << "\n")) return cid;
  ofLogNotice("SacnSource") << "no /etc/machine-id and no state folder to keep an sACN CID in: "
                            << "receivers see a new source (" << cid.toString()
                            << ") at each start";
  return cid;
}

}  // namespace

SacnSource SacnSource::here() {
  SacnSource source;
  chooseCid().copyTo(reinterpret_cast<char*>(source.cid));
  char host[64] = "";
  // Reading at most 63 bytes into a zero-filled buffer keeps the name terminated even when
  // gethostname truncates it.
  if (gethostname(host, sizeof(host) - 1) != 0 || host[0] == '\0') std::strcpy(host, "localhost");
  std::snprintf(source.name, sizeof(source.name), "ledglow@%s", host);
  return source;
}

std::string SacnSource::cidText() const {
  Poco::UUID uuid;
  uuid.copyFrom(reinterpret_cast<const char*>(cid));
  return uuid.toString();
}
