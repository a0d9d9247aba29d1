/*
 * Encodes PCM to MP3 through LAME and generates sine tone samples to feed it. It also packs byte
 * blobs into a music archive and a CR LF playlist. encodeMp3 configures the encoder, encodes the
 * whole frames, flushes, and then overwrites the first output frame with the LAME info tag, which
 * the library only produces after the flush.
 */
#include "tests/support/music/mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace tavrin::test {

namespace {

// Deleter for unique_ptr, so lame_close runs on every exit path, including each throw below.
struct LameCloser {
  void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

// Least significant byte first.
void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> encodeMp3(const std::vector<std::int16_t>& samples, int rate, int channels, int kbps) {
  if (channels != 1 && channels != 2) throw std::runtime_error("mp3 writer: 1 or 2 channels");
  const std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) throw std::runtime_error("mp3 writer: lame_init failed");
  lame_set_in_samplerate(lame.get(), rate);
  lame_set_out_samplerate(lame.get(), rate);
  lame_set_num_channels(lame.get(), channels);
  lame_set_mode(lame.get(), channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame.get(), kbps);
  // Quality 5 on LAME's 0 (best) to 9 scale.
  lame_set_quality(lame.get(), 5);
  // Asks LAME to reserve the first frame for the info tag that is copied in at the end.
  lame_set_bWriteVbrTag(lame.get(), 1);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("mp3 writer: lame_init_params refused the settings");

  // Whole frames only; in stereo a trailing unpaired sample is left out.
  const int frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
  // 1.25 bytes per frame plus 7200 is LAME's worst-case bound for one encode call, and the extra
  // 16384 leaves room for the flush. For example, 44100 frames gives 55125 + 7200 + 16384 = 78709
  // bytes.
  std::vector<unsigned char> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 16384);
  int written = 0;
  if (frames > 0) {
    // Copies exactly frames * channels samples, i.e. the whole frames only.
    std::vector<std::int16_t> pcm(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(frames) * channels);
    written = channels == 2
                  ? lame_encode_buffer_interleaved(lame.get(), pcm.data(), frames, out.data(), static_cast<int>(out.size()))
                  : lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), frames, out.data(), static_cast<int>(out.size()));
    if (written < 0) throw std::runtime_error("mp3 writer: encoding failed");
  }
  // The flush output is appended after the encoded bytes. With zero frames, written stays 0 and
  // only the flush output remains.
  const int flushed = lame_encode_flush(lame.get(), out.data() + written, static_cast<int>(out.size()) - written);
  if (flushed < 0) throw std::runtime_error("mp3 writer: flushing failed");
  out.resize(static_cast<std::size_t>(written + flushed));
  // The first frame was kept free for the info frame, known only now.
  unsigned char tag[2880];
  const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
  // The tag is copied over the start of the output only when it is non-empty and fits inside the
  // produced bytes. Otherwise the reserved first frame stays as encoded.
  if (tagSize > 0 && tagSize <= out.size()) std::copy_n(tag, tagSize, out.begin());
  return {out.begin(), out.end()};
}

std::vector<std::int16_t> toneSamples(double hertz, double seconds, int rate, int channels, double amplitude) {
  // The frame count truncates; for example, 0.5 s at 44100 Hz gives 22050 frames.
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<std::int16_t> samples;
  samples.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    // Sample i sits at time i/rate. The same value is pushed once per channel, so stereo output is
    // interleaved pairs of equal left and right samples.
    const double v = amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
    // Scaled to the 16-bit range; the default amplitude of 0.4 gives peaks of about 13107.
    const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
    for (int c = 0; c < channels; ++c) samples.push_back(s);
  }
  return samples;
}

std::vector<std::uint8_t> makeMusicArchive(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries) {
  std::vector<std::uint8_t> out;
  // The count field is one more than the number of entries written.
  appendU32(out, static_cast<std::uint32_t>(entries.size() + 1));
  // Data starts after the 4-byte count and 17 bytes (a 4-byte offset plus a 13-byte name) per
  // entry. For example, two entries put the first data byte at 38.
  std::uint32_t offset = static_cast<std::uint32_t>(4 + 17 * entries.size());
  for (const auto& [name, bytes] : entries) {
    appendU32(out, offset);
    // Names are cut to 13 bytes or padded with NUL, so a 13-character name has no terminator.
    for (std::size_t i = 0; i < 13; ++i) out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    // Each offset advances by the previous entry's size, so the data blobs lie back to back in
    // entry order.
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  for (const auto& entry : entries) out.insert(out.end(), entry.second.begin(), entry.second.end());
  return out;
}

std::vector<std::uint8_t> makePlaylist(const std::vector<int>& tracks) {
  // Every line ends in CR LF; for example, tracks {3, 7} give "2\r\n3\r\n7\r\n".
  std::string text = std::to_string(tracks.size()) + "\r\n";
  for (const int track : tracks) text += std::to_string(track) + "\r\n";
  return {text.begin(), text.end()};
}

}  // namespace tavrin::test
