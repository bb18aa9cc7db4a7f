/*
 * Binds a unix datagram socket in its own temporary folder and reads datagrams from it with poll
 * and recv. receiveWith, receiveDuring and drain all build on receive; the first two recompute the
 * time left before each wait.
 */
#include "NotifySocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <sstream>

NotifySocket::NotifySocket() : folder("ledglow_notify"), socketPath(folder / "notify") {
  ofUniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL. A path that is too long, or a failed
  // socket or bind, leaves socketFd empty and ok() false.
  if (!fd || socketPath.size() >= sizeof(address.sun_path)) return;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return;
  socketFd = std::move(fd);
}

std::string NotifySocket::receive(double seconds) {
  pollfd ready{socketFd.get(), POLLIN, 0};
  // The timeout is truncated to whole milliseconds, so 0.0005 s polls without waiting; a timeout
  // or a poll error yields "".
  if (::poll(&ready, 1, static_cast<int>(seconds * 1000)) != 1) return "";
  char buffer[4096];
  const ssize_t length = ::recv(socketFd.get(), buffer, sizeof(buffer), MSG_DONTWAIT);
  // recv cuts a datagram longer than the buffer to 4096 bytes, and an empty datagram also reads as
  // "".
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "";
}

namespace {

// Seconds left until `deadline`, 0 once it has passed.
double secondsUntil(std::chrono::steady_clock::time_point deadline) {
  const std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
  return left.count() > 0 ? left.count() : 0;
}

std::chrono::steady_clock::time_point after(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::chrono::duration<double>(seconds));
}

}  // namespace

std::string NotifySocket::receiveWith(const std::string& line, double seconds) {
  const auto deadline = after(seconds);
  for (double left; (left = secondsUntil(deadline)) > 0;) {
    const std::string message = receive(left);
    // Datagrams without the line are dropped, not kept for later calls.
    if (hasLine(message, line)) return message;
  }
  return "";
}

std::vector<std::string> NotifySocket::receiveDuring(double seconds) {
  std::vector<std::string> messages;
  const auto deadline = after(seconds);
  for (double left; (left = secondsUntil(deadline)) > 0;) {
    std::string message = receive(left);
    if (!message.empty()) messages.push_back(std::move(message));
  }
  return messages;
}

void NotifySocket::drain() {
  // receive(0) polls without waiting, so the loop stops at the first empty queue.
  while (!receive(0).empty()) {
  }
}

bool hasLine(const std::string& message, const std::string& line) {
  std::istringstream lines(message);
  for (std::string each; std::getline(lines, each);) {
    if (each == line) return true;
  }
  return false;
}
