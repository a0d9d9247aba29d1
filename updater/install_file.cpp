/*
 * Installs one download in three steps: it writes the bytes to a temporary file beside the final
 * path, re-reads that file on disk to confirm its size and SHA-256, and only then moves it into
 * place. Every failure after the temporary file is created closes it and removes it. jalurAman
 * rejects list paths ending in .part, so this name cannot clash with a listed file.
 */
#include "updater/install_file.h"

#include <algorithm>

#include "platform/file_replace.h"
#include "updater/sha256.h"

namespace tavrin::updater {

namespace {

constexpr std::size_t kWritePiece = 1048576;

}  // namespace

InstallResult installFile(const InstallRequest& request, const std::vector<std::uint8_t>& bytes) {
  const std::string temp = request.finalPath + ".part";
  const platform::FileFacts existing = platform::fileFacts(request.target);
  const bool keepBits = existing.exists && existing.isRegular;

  platform::OutputFile out;
  // When a regular target is replaced, the temporary file starts as 0600. It receives the target's
  // bits just before it is closed.
  if (!out.create(temp, keepBits ? 0600u : (request.executable ? 0777u : 0666u))) {
    return InstallResult::WriteFailed;
  }
  auto fail = [&](InstallResult result) {
    out.close();
    platform::removeFile(temp);
    return result;
  };

  for (std::size_t offset = 0; offset < bytes.size(); offset += kWritePiece) {
    // A 2.5 MiB download is written as 1 MiB, 1 MiB and 0.5 MiB. An empty one writes nothing but
    // must still match request.size.
    const std::size_t piece = std::min(kWritePiece, bytes.size() - offset);
    if (!out.write(bytes.data() + offset, piece)) return fail(InstallResult::WriteFailed);
  }
  if (keepBits && !out.setPermissions(existing.permissions & 0777u)) return fail(InstallResult::WriteFailed);
  if (!out.flushAndClose()) return fail(InstallResult::WriteFailed);

  // What is on disk now is what gets moved into place.
  const platform::FileFacts written = platform::fileFacts(temp);
  std::string digest;
  if (!written.isRegular || written.size != request.size || !sha256File(temp, digest) ||
      !constantTimeEquals(digest, request.sha256)) {
    return fail(InstallResult::WriteFailed);
  }

  if (!platform::moveReplacing(temp, request.finalPath)) return fail(InstallResult::ReplaceFailed);
  return InstallResult::Installed;
}

}  // namespace tavrin::updater
