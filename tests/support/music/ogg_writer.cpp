/*
 * Encodes PCM to an Ogg Vorbis byte stream with libvorbis and libogg. It sets up VBR encoding and
 * writes the three header packets onto their own flushed pages. It then feeds the samples in
 * chunks through analysis and the bitrate manager, appending each finished page, and flushes what
 * remains at the end. The fixed stream serial keeps the output the same for the same input.
 */
#include "tests/support/music/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace tavrin::test {

namespace {

// An Ogg page is written as its header bytes followed by its body bytes.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> encodeOggVorbis(const std::vector<std::int16_t>& samples, int rate, int channels) {
  if (channels != 1 && channels != 2) throw std::runtime_error("ogg writer: 1 or 2 channels");
  vorbis_info info;
  vorbis_info_init(&info);
  // Quality 0.3 on Vorbis's -0.1 to 1.0 VBR scale. On failure the info is cleared before throwing,
  // since nothing else has been set up yet.
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error("ogg writer: the encoder refused the settings");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x54564b31);  // a fixed serial: the same bytes every run

  std::vector<std::uint8_t> out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  // Whole frames only; in stereo a trailing unpaired sample is left out.
  const auto frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
  constexpr int kChunk = 4096;
  // Chunks hold up to 4096 frames, and a pass whose first index equals frames has count 0. For
  // example, 8192 frames gives passes of 4096, 4096 and then 0, and zero frames gives a single
  // pass of 0.
  for (int first = 0; first <= frames; first += kChunk) {
    const int count = std::min(kChunk, frames - first);
    if (count > 0) {
      // libvorbis hands back one float array per channel. The interleaved samples are split into
      // these arrays and scaled to about -1..1 by dividing by 32768.
      float** buffer = vorbis_analysis_buffer(&dsp, count);
      for (int i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c) {
          buffer[c][i] = samples[static_cast<std::size_t>((first + i) * channels + c)] / 32768.0f;
        }
      }
    }
    vorbis_analysis_wrote(&dsp, count);  // 0 marks the end
    // Drains every block that analysis has ready. Each block goes through the bitrate manager,
    // every packet it yields is queued, and any full pages are appended at once.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
      }
    }
    // Ends the loop after the pass that wrote a count of 0.
    if (count <= 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  // Torn down in the reverse order of setup: stream, block, dsp, comment, info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace tavrin::test
