#pragma once
// A stream that the command line writes its answer to (standard output),
// with every write, the final flush and the close checked: a full disk, a
// closed standard output or a pipe whose reader has gone (with SIGPIPE
// ignored) is a failure with the system's reason, never a silent loss.
// Written piece by piece, so that a table can leave as it is made.

#include <cstdio>
#include <string>
#include <string_view>

namespace quillet::ui {

class TCheckedOutput {
 public:
  explicit TCheckedOutput(std::FILE* Stream) : FStream(Stream) {}
  TCheckedOutput(const TCheckedOutput&) = delete;
  TCheckedOutput& operator=(const TCheckedOutput&) = delete;

  // Writes Bytes; false once a write has failed (nothing more is written).
  bool Write(std::string_view Bytes);
  // Flushes and closes the stream, once; true when every byte has reached
  // the system.
  bool Close();
  // Why a write, the flush or the close failed ("No space left on
  // device"), or the empty text.
  const std::string& Fault() const { return FFault; }

 private:
  bool Failed(int Error);
  std::FILE* FStream;
  bool FClosed = false;
  std::string FFault;
};

// At the program's start: a standard stream that the program was started
// without (standard output closed, ">&-") gets /dev/null opened the other
// way round in its place, so that no file or pipe that the program opens
// takes its number and its writes go on failing (EBADF) as they would.
void KeepStandardStreamsClosed();

}  // namespace quillet::ui
