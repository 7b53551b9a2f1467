/*
 * Runs a function in a forked child that the parent can end with SIGKILL, and carries the child's
 * reports back. Reports travel over one pipe, each behind a mark byte, and resume bytes go the
 * other way over a second. After a report marked as pausing, the parent's next Read first sends
 * the byte that WaitForResume blocks on.
 */
#include "engine/testing/kill_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tovak::engine::testing {
namespace {

// Every message on the report pipe starts with one of these bytes.
constexpr char kReportMark = 'r';
constexpr char kPauseMark = 'p';
constexpr char kResume = 'g';

// write may take only part of the data or be interrupted by a signal, so the loop carries on from
// where it stopped.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The -1 makes a repeated call do nothing, as when the destructor follows Kill.
void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Empty means death by SIGKILL, the ending Kill aims for; other endings are named, such as "exit
// code 1".
std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? "" : "signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

}  // namespace

bool ReadExactly(int fd, void* out, size_t size) {
  char* at = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t got = ::read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    // 0 is end of file: the write ends are closed, so the missing bytes will not come.
    if (got <= 0) return false;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

void ChildReporter::Write(const void* data, size_t size, bool pausing) {
  // One write per message, so that a kill never leaves half a message behind a whole one.
  std::string message(1, pausing ? kPauseMark : kReportMark);
  message.append(static_cast<const char*>(data), size);
  if (!WriteAll(reports_, message.data(), message.size())) _exit(KilledChild::kLostParent);
}

void ChildReporter::WaitForResume() {
  char resume = 0;
  if (!ReadExactly(resumes_, &resume, 1) || resume != kResume) _exit(KilledChild::kLostParent);
}

KilledChild::KilledChild(std::function<void(ChildReporter&)> body) {
  // NOTE: a child that ends by itself closes its pipes; writing to them must fail, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  int reports[2];
  int resumes[2];
  if (::pipe(reports) != 0) throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
  if (::pipe(resumes) != 0) {
    ::close(reports[0]);
    ::close(reports[1]);
    throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
  }
  pid_ = ::fork();
  if (pid_ < 0) {
    for (int fd : {reports[0], reports[1], resumes[0], resumes[1]}) ::close(fd);
    throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
  }
  if (pid_ == 0) {
    ::close(reports[0]);
    ::close(resumes[1]);
    ChildReporter reporter(reports[1], resumes[0]);
    // The child must not unwind into the copied test code. _exit also skips exit handlers and
    // stdio buffers inherited from the parent.
    try {
      body(reporter);
    } catch (...) {
      _exit(kThrew);
    }
    _exit(kReturned);
  }
  ::close(reports[1]);
  ::close(resumes[0]);
  // The parent has closed its copy of the write end; with that open, a read would block after the
  // child's death instead of reaching end of file.
  reports_ = reports[0];
  resumes_ = resumes[1];
}

KilledChild::~KilledChild() {
  if (pid_ > 0) Kill();
  CloseIfOpen(reports_);
  CloseIfOpen(resumes_);
}

bool KilledChild::Read(void* out, size_t size) {
  // The child stays paused until this call, which leaves time to Kill it at a known point. The
  // resume byte must go out before the read, or both sides would wait for each other.
  if (paused_) {
    paused_ = false;
    if (!WriteAll(resumes_, &kResume, 1)) return false;
  }
  char mark = 0;
  if (!ReadExactly(reports_, &mark, 1) || !ReadExactly(reports_, out, size)) return false;
  paused_ = mark == kPauseMark;
  return true;
}

std::string KilledChild::Kill() {
  if (pid_ <= 0) return "not running";
  ::kill(pid_, SIGKILL);
  // If the child had already ended by itself, the signal changes nothing and the status tells how
  // it ended.
  int status = 0;
  pid_t reaped = -1;
  do {
    reaped = ::waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  // A second Kill now returns "not running" and cannot signal a process that was later given the
  // same number.
  pid_ = -1;
  CloseIfOpen(reports_);
  CloseIfOpen(resumes_);
  return reaped < 0 ? "not reaped" : HowItEnded(status);
}

}  // namespace tovak::engine::testing
