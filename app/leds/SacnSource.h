// SacnSource: who sends ledglow's E1.31 packets: a component identifier (CID) that stays the
// same from run to run, so that receivers see one source across restarts, and the source name
// "ledglow@HOSTNAME". The CID is a name-based UUID made from the machine's id
// (/etc/machine-id); on a machine without one it is a random UUID kept in the state folder
// ($STATE_DIRECTORY, else $XDG_STATE_HOME/ledglow or ~/.local/state/ledglow), or, where that
// cannot be written either, a new one for this run, said in a notice.
#pragma once

#include <cstdint>
#include <string>

struct SacnSource {
  uint8_t cid[16] = {};
  char name[64] = {};  // zero-terminated, as the packets carry it

  // The source of this machine and user.
  static SacnSource here();
  // The CID as text, for messages and tests.
  std::string cidText() const;
};
