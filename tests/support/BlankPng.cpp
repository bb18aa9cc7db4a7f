/*
 * Builds a PNG file in memory as the signature, an IHDR chunk, one IDAT chunk of zlib-compressed
 * all-zero rows and an IEND chunk. Rows go to deflate one at a time from a single reused row
 * buffer, so memory holds one row and the compressed output, never the whole picture.
 */
#include "BlankPng.h"

#include <zlib.h>

#include <vector>

namespace {

void putBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// A chunk is its data length, then its four-byte type and data, then the CRC-32 of type and data
// together.
void putChunk(std::string& png, const char* type, const std::string& data) {
  putBigEndian32(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  png += typed;
  putBigEndian32(png, static_cast<std::uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

}  // namespace

std::string blankPng(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType) {
  std::string header;
  putBigEndian32(header, width);
  putBigEndian32(header, height);
  // Compression method, filter method and interlace are all 0.
  header += {static_cast<char>(bitDepth), static_cast<char>(colorType), 0, 0, 0};

  // Each row: filter type 0, then the samples, all zero.
  const int channels = colorType == 2 ? 3 : colorType == 6 ? 4 : 1;
  // One filter byte plus the row's samples rounded up to whole bytes: width 20000, one channel at
  // bitDepth 1 gives 1 + (20000 + 7) / 8 = 2501 bytes.
  const std::vector<Bytef> row(1 + (static_cast<std::size_t>(width) * channels * bitDepth + 7) / 8);
  std::vector<Bytef> chunk(1 << 16);
  std::string compressed;
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  for (std::uint32_t y = 0; y < height; y++) {
    stream.next_in = const_cast<Bytef*>(row.data());
    stream.avail_in = static_cast<uInt>(row.size());
    // Output is drained while deflate fills the whole 64 kB chunk; the last row uses Z_FINISH so
    // the stream's end is written too.
    do {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      deflate(&stream, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
      compressed.append(reinterpret_cast<const char*>(chunk.data()),
                        chunk.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", compressed);
  putChunk(png, "IEND", "");
  return png;
}
