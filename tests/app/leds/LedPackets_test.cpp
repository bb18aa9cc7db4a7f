// The packets of each protocol, byte by byte where the receivers look: sACN's layers, lengths,
// universes, sequence numbers, sync and end; Art-Net's header, port-address, even lengths and
// sequence; DDP's offsets, lengths, push flag and sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LedPackets.h"

namespace {

LedOutput outputOf(const std::string& url) {
  LedOutput output;
  std::string problem;
  EXPECT_TRUE(LedOutput::parse(url, output, problem)) << problem;
  return output;
}

// Reads a big-endian 16-bit field: bytes 0x72 0x6C give 0x726C, which is how every sACN length and
// DDP field below is read.
int big16(const uint8_t* at) { return at[0] << 8 | at[1]; }

// Each channel is i * 7 cut to a byte, wrapping past 255 (channel 40 holds 24), so the first and
// last slot of each packet prove which channels it carries.
std::vector<uint8_t> ramp(size_t size) {
  std::vector<uint8_t> channels(size);
  for (size_t i = 0; i < size; i++) channels[i] = static_cast<uint8_t>(i * 7);
  return channels;
}

}  // namespace

// 200 RGB pixels are 600 channels: 170 whole pixels fill 510 slots of universe 7, the other 30
// fill 90 slots of universe 8, then the sync packet follows.
TEST(LedPackets, SacnUniversesOfWholePixelsThenTheSyncAndAtTheEndThreeTerminations) {
  SacnSource source;
  for (int i = 0; i < 16; i++) source.cid[i] = static_cast<uint8_t>(i + 1);
  std::snprintf(source.name, sizeof(source.name), "ledglow@test");
  const auto packets =
      LedPackets::make(outputOf("sacn://h?universe=7&priority=150"), 200, 3, source);
  const std::vector<uint8_t> channels = ramp(600);
  // 300 frames carry the sequence number past 255, so its wrap to 0 is checked.
  for (int frame = 0; frame < 300; frame++) {
    const std::vector<LedDatagram>& datagrams = packets->frame(channels.data());
    ASSERT_EQ(datagrams.size(), 3u);  // 170 + 30 pixels, the sync
    for (int u = 0; u < 2; u++) {
      const uint8_t* p = datagrams[u].data;
      const size_t slots = u == 0 ? 510 : 90;
      // Every data packet is 126 header bytes plus its slots, so the first is 636 bytes.
      ASSERT_EQ(datagrams[u].size, 126 + slots);
      EXPECT_EQ(big16(p), 0x0010);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 4), 12),
                std::string("ASC-E1.17\0\0\0", 12));
      // Each layer's length counts from its own offset to the end, with 0x7 in the top nibble: 636
      // - 16 = 620 gives 0x726C.
      EXPECT_EQ(big16(p + 16), 0x7000 | static_cast<int>(datagrams[u].size - 16));
      EXPECT_EQ(p[21], 4);
      EXPECT_EQ(p[22], 1);
      EXPECT_EQ(p[37], 16);
      EXPECT_EQ(big16(p + 38), 0x7000 | static_cast<int>(datagrams[u].size - 38));
      EXPECT_EQ(p[43], 2);
      EXPECT_STREQ(reinterpret_cast<const char*>(p + 44), "ledglow@test");
      EXPECT_EQ(p[108], 150);
      EXPECT_EQ(big16(p + 109), 1007);  // the sync universe
      // The same sequence number goes on both universes of a frame and on its sync.
      EXPECT_EQ(p[111], frame % 256);
      EXPECT_EQ(p[112], 0);
      EXPECT_EQ(big16(p + 113), 7 + u);
      EXPECT_EQ(big16(p + 115), 0x7000 | static_cast<int>(datagrams[u].size - 115));
      EXPECT_EQ(p[117], 2);
      EXPECT_EQ(p[118], 0xa1);
      // The count covers the zero start code at p[125] plus the slots, so 511 for a full universe.
      EXPECT_EQ(big16(p + 123), static_cast<int>(slots + 1));
      EXPECT_EQ(p[125], 0);
      EXPECT_EQ(p[126], channels[u * 510]);
      EXPECT_EQ(p[126 + slots - 1], channels[u * 510 + slots - 1]);
      EXPECT_EQ(datagrams[u].destination, u);
    }
    const uint8_t* sync = datagrams[2].data;
    // The sync packet is 49 bytes, so its two lengths are 49 - 16 = 33 and 49 - 38 = 11.
    ASSERT_EQ(datagrams[2].size, 49u);
    EXPECT_EQ(big16(sync + 16), 0x7000 | 33);
    EXPECT_EQ(sync[21], 8);
    EXPECT_EQ(big16(sync + 38), 0x7000 | 11);
    EXPECT_EQ(sync[43], 1);
    EXPECT_EQ(sync[44], frame % 256);
    EXPECT_EQ(big16(sync + 45), 1007);
    EXPECT_EQ(datagrams[2].destination, 2);
  }
  const std::vector<LedDatagram>& end = packets->end();
  // Six packets alternate universes 7 and 8, three per universe, with sequences 300, 301 and 302
  // mod 256: 44, 45 and 46.
  ASSERT_EQ(end.size(), 6u);
  for (size_t i = 0; i < end.size(); i++) {
    EXPECT_EQ(end[i].data[112], 0x40) << "stream terminated";
    EXPECT_EQ(end[i].data[111], (300 + i / 2) % 256) << "the sequence goes on";
    EXPECT_EQ(big16(end[i].data + 113), 7 + static_cast<int>(i % 2));
  }
}

// 133 RGBW pixels are 532 channels: 128 pixels fill 512, and the other 5 fill 20.
TEST(LedPackets, ArtDmxHasEvenLengthsItsPortAddressAndASequenceOfOneTo255) {
  const auto packets = LedPackets::make(outputOf("artnet://h?universe=4095"), 133, 4, SacnSource());
  const std::vector<uint8_t> channels = ramp(133 * 4);
  for (int frame = 0; frame < 300; frame++) {
    const std::vector<LedDatagram>& datagrams = packets->frame(channels.data());
    ASSERT_EQ(datagrams.size(), 3u);  // 128 + 5 RGBW pixels, the ArtSync
    for (int u = 0; u < 2; u++) {
      const uint8_t* p = datagrams[u].data;
      const size_t length = u == 0 ? 512 : 20;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 8), std::string("Art-Net\0", 8));
      EXPECT_EQ(p[8], 0x00);
      EXPECT_EQ(p[9], 0x50);
      EXPECT_EQ(big16(p + 10), 14);
      // The ArtDmx sequence runs from 1 to 255 and never 0, so frame 255 is back at 1.
      EXPECT_EQ(p[12], frame % 255 + 1);
      // The second universe's port-address is 4096, sent low byte first: 0 then 16.
      const int portAddress = 4095 + u;
      EXPECT_EQ(p[14], portAddress & 0xff);
      EXPECT_EQ(p[15], portAddress >> 8);
      EXPECT_EQ(big16(p + 16), static_cast<int>(length));
      EXPECT_EQ(datagrams[u].size, 18 + length);
    }
    // The ArtSync closing each frame is 14 bytes, with the low byte of its opcode at p[9].
    EXPECT_EQ(datagrams[2].size, 14u);
    EXPECT_EQ(datagrams[2].data[9], 0x52);
  }
  // 3 RGB pixels: 9 bytes, sent as 10 with a zero.
  const auto odd = LedPackets::make(outputOf("artnet://h"), 3, 3, SacnSource());
  const std::vector<uint8_t> nine(9, 0xff);
  const LedDatagram& dmx = odd->frame(nine.data())[0];
  // The odd 9 bytes are sent as an even length of 10, the tenth byte zero.
  EXPECT_EQ(big16(dmx.data + 16), 10);
  EXPECT_EQ(dmx.data[18 + 9], 0);
}

// 480 RGB pixels are 1440 bytes, so 1000 pixels take packets of 1440, 1440 and 120, and the last
// carries the push flag.
TEST(LedPackets, DdpPacketsHold480PixelsAndThePushFlagEndsTheFrame) {
  const auto packets = LedPackets::make(outputOf("ddp://h"), 1000, 3, SacnSource());
  const std::vector<uint8_t> channels = ramp(3000);
  int sequence = 0;
  for (int frame = 0; frame < 20; frame++) {
    const std::vector<LedDatagram>& datagrams = packets->frame(channels.data());
    ASSERT_EQ(datagrams.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
      const uint8_t* p = datagrams[i].data;
      EXPECT_EQ(p[0], i == 2 ? 0x41 : 0x40);
      // The DDP sequence counts packets, not frames, running from 1 to 15 across frame boundaries.
      EXPECT_EQ(p[1], sequence % 15 + 1);
      sequence++;
      EXPECT_EQ(p[2], 0x0b);
      EXPECT_EQ(p[3], 1);
      // The offset is 32 bits, read from two big-endian halves.
      EXPECT_EQ(big16(p + 4) << 16 | big16(p + 6), static_cast<int>(i * 1440));
      EXPECT_EQ(big16(p + 8), i == 2 ? 120 : 1440);
      EXPECT_EQ(p[10], channels[i * 1440]);
    }
  }
  // With 4 channels, 360 pixels still fill 1440 bytes, so 400 pixels split into 1440 and 160
  // bytes, and the data type byte differs from the RGB one.
  const auto rgbw = LedPackets::make(outputOf("ddp://h"), 400, 4, SacnSource());
  const std::vector<uint8_t> white(1600, 1);
  const std::vector<LedDatagram>& datagrams = rgbw->frame(white.data());
  ASSERT_EQ(datagrams.size(), 2u);  // 360 + 40 RGBW pixels
  EXPECT_EQ(datagrams[0].data[2], 0x1b);
  EXPECT_EQ(big16(datagrams[1].data + 6), 1440);
  EXPECT_EQ(big16(datagrams[1].data + 8), 160);
}
