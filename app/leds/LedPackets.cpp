/*
 * Picks the packer class for an output's protocol; only the sACN packer receives the SacnSource,
 * and a value outside the three protocols yields a null pointer.
 */
#include "LedPackets.h"

#include "ArtNetPackets.h"
#include "DdpPackets.h"
#include "SacnPackets.h"

std::unique_ptr<LedPackets> LedPackets::make(const LedOutput& output, size_t leds, int channels,
                                             const SacnSource& source) {
  switch (output.protocol) {
    case LedOutput::Protocol::Sacn:
      return std::make_unique<SacnPackets>(output, leds, channels, source);
    case LedOutput::Protocol::ArtNet:
      return std::make_unique<ArtNetPackets>(output, leds, channels);
    case LedOutput::Protocol::Ddp:
      return std::make_unique<DdpPackets>(output, leds, channels);
  }
  return nullptr;
}
