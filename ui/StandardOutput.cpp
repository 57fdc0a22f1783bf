/*
 * Keeps the first failure of a C stream: its reason stays, later writes are refused, and closing
 * reports it. A separate start-up step fills missing standard descriptors.
 */
#include "ui/StandardOutput.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace quillet::ui {

bool TCheckedOutput::Failed(int Error) {
  // A stream can fail without setting errno; EIO then stands in, so that a failure has a reason.
  if (FFault.empty()) FFault = std::strerror(Error != 0 ? Error : EIO);
  return false;
}

bool TCheckedOutput::Write(std::string_view Bytes) {
  if (!FFault.empty() || FClosed) return false;
  errno = 0;
  if (std::fwrite(Bytes.data(), 1, Bytes.size(), FStream) != Bytes.size() || std::ferror(FStream))
    return Failed(errno);
  return true;
}

bool TCheckedOutput::Close() {
  if (FClosed) return FFault.empty();
  FClosed = true;
  errno = 0;
  if ((std::fflush(FStream) != 0 || std::ferror(FStream)) && FFault.empty()) Failed(errno);
  errno = 0;
  if (std::fclose(FStream) != 0 && FFault.empty()) Failed(errno);
  return FFault.empty();
}

void KeepStandardStreamsClosed() {
  // Ascending order matters: with 0 and 1 both closed, 0 is filled first, so the next open returns
  // 1.
  for (const int Stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(Stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the stream's own.
    const int Null = open("/dev/null", Stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (Null != -1 && Null != Stream) close(Null);
  }
}

}  // namespace quillet::ui
