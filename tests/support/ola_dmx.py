#!/usr/bin/python3
"""What a test's olad holds, read through OLA's own Python client (ola-python), connected to
the RPC port the test gave that olad (OLA's command-line tools know only the default one).

  ola_dmx.py PORT fetch U [U ...]     each universe's DMX values: "U v1,v2,..." a line
  ola_dmx.py PORT first U SECONDS     waits for olad and for universe U to hold values; prints
                                      "arrived T" (T: time.monotonic(), CLOCK_MONOTONIC) then,
                                      or exits 1 after SECONDS
"""
import socket
import sys
import time

from ola.ClientWrapper import ClientWrapper


def connect(port, until):
  while True:
    try:
      return ClientWrapper(socket.create_connection(("127.0.0.1", port), timeout=5))
    except OSError:
      if time.monotonic() > until:
        raise
      time.sleep(0.02)


def fetch(wrapper, universes):
  values = {}

  def got(universe):
    def done(status, _, data):
      values[universe] = list(data) if status.Succeeded() and data is not None else []
      if len(values) == len(universes):
        wrapper.Stop()
    return done

  for universe in universes:
    wrapper.Client().FetchDmx(universe, got(universe))
  wrapper.Run()
  return values


def main():
  port, command = int(sys.argv[1]), sys.argv[2]
  if command == "fetch":
    universes = [int(u) for u in sys.argv[3:]]
    values = fetch(connect(port, time.monotonic() + 10), universes)
    for universe in universes:
      print(universe, ",".join(str(v) for v in values[universe]))
    return 0
  universe, until = int(sys.argv[3]), time.monotonic() + float(sys.argv[4])
  wrapper = connect(port, until)
  while time.monotonic() < until:
    if fetch(wrapper, [universe])[universe]:
      print("arrived %.6f" % time.monotonic())
      return 0
    time.sleep(0.02)
  return 1


if __name__ == "__main__":
  sys.exit(main())
