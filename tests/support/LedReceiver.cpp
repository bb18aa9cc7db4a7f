/*
 * Opens a loopback UDP socket and an eventfd. A reader thread waits on both with poll, timestamps
 * each datagram and appends it to a mutex-guarded list, which the other methods copy, count or
 * clear. The destructor signals the eventfd and joins the thread.
 */
#include "LedReceiver.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <chrono>

#include "ofUtils.h"

LedReceiver::LedReceiver(int port)
    : socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)), stopEvent(eventfd(0, EFD_CLOEXEC)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // 8 << 20 asks for an 8 MiB receive buffer, so a burst can queue in the kernel while the thread
  // stores earlier datagrams.
  const int buffer = 8 << 20;
  if (!socket || !stopEvent ||
      setsockopt(socket.get(), SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer)) != 0 ||
      bind(socket.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Any failed step leaves the socket empty and starts no thread, so ok() is false and the
    // destructor has nothing to join.
    socket.reset();
    return;
  }
  // With port 0 the kernel chose the port, and getsockname read it back.
  boundPort = ntohs(address.sin_port);
  reader = std::thread([this] { receive(); });
}

LedReceiver::~LedReceiver() {
  if (!reader.joinable()) return;
  eventfd_write(stopEvent.get(), 1);
  reader.join();
}

void LedReceiver::receive() {
  // 65536 bytes holds any UDP datagram whole.
  uint8_t bytes[65536];
  for (;;) {
    pollfd watched[2] = {{stopEvent.get(), POLLIN, 0}, {socket.get(), POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) continue;
    // The stop event is checked first, so shutdown wins even while datagrams are pending.
    if (watched[0].revents != 0) return;
    const ssize_t size = recv(socket.get(), bytes, sizeof(bytes), MSG_DONTWAIT);
    if (size < 0) continue;
    Datagram datagram;
    datagram.seconds = ofGetMonotonicSeconds();
    datagram.bytes.assign(bytes, bytes + size);
    std::lock_guard<std::mutex> hold(lock);
    if (received.size() < kMaxDatagrams) received.push_back(std::move(datagram));
  }
}

std::vector<LedReceiver::Datagram> LedReceiver::datagrams() const {
  std::lock_guard<std::mutex> hold(lock);
  return received;
}

size_t LedReceiver::count() const {
  std::lock_guard<std::mutex> hold(lock);
  return received.size();
}

void LedReceiver::clear() {
  std::lock_guard<std::mutex> hold(lock);
  received.clear();
}

bool LedReceiver::waitForCount(size_t count, double seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (this->count() < count) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
