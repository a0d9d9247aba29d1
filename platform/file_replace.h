// Writing a file in full before it takes the place of another: a plain
// output file that is flushed to disk, permission bits, and moves that
// replace their target in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tavrin::platform {

struct FileFacts {
  bool exists = false;
  bool isRegular = false;
  bool isDirectory = false;
  std::uint64_t size = 0;
  unsigned permissions = 0;  // the rwx, set-id and sticky bits
};

// What the path names, following symbolic links. exists is false when it
// names nothing (or cannot be examined).
FileFacts fileFacts(const std::string& path);

// A new file for writing: whatever stood at the path before is removed, and
// a fresh file is created with the given permission bits (less the
// process's umask), never through a symbolic link.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool create(const std::string& path, unsigned permissions);
  // Writes all of `data`; false on a failed or empty write.
  bool write(const void* data, std::size_t size);
  // Sets the permission bits exactly (no umask).
  bool setPermissions(unsigned permissions);
  // Flushes the file's data to disk and closes it.
  bool flushAndClose();
  void close();

 private:
  int fd_ = -1;
};

// Moves `from` over `to` in one step (the target is replaced when it exists)
// and flushes the target's folder so that the move survives a crash.
bool moveReplacing(const std::string& from, const std::string& to);

// Removes a file; false when it could not be removed (or did not exist).
bool removeFile(const std::string& path);

}  // namespace tavrin::platform
