// A forked child under resource limits, read through a pipe.

#include "bounded_child.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

// Sanitizers reserve more address space than any limit that would mean
// something.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANDEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANDEL_SANITIZED 1
#endif
#endif

#ifdef ORVANDEL_GCOV_DUMP
extern "C" void __gcov_dump();  // NOLINT(bugprone-reserved-identifier)
#endif

namespace {

constexpr int failedWork = 3;

void limit(const ChildLimits& limits) {
#ifndef ORVANDEL_SANITIZED
  const rlimit memory{limits.addressSpace, limits.addressSpace};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
  const rlimit processor{limits.seconds, limits.seconds + 1};
  ::setrlimit(RLIMIT_CPU, &processor);
  // A read that blocks (a FIFO named by the file) uses no processor time.
  ::alarm(limits.seconds * 2);
}

void writeAll(int descriptor, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
  }
}

[[noreturn]] void runChild(const std::function<std::string()>& work, const ChildLimits& limits,
                           int output) {
  // libdw's last words (its out-of-memory message) are not the command's.
  if (std::freopen("/dev/null", "w", stderr) == nullptr) ::close(STDERR_FILENO);
  limit(limits);
  int status = 0;
  std::string result;
  try {
    result = work();
  } catch (const std::exception& error) {
    status = failedWork;
    result = error.what();
  } catch (...) {
    status = failedWork;
  }
  writeAll(output, result);
#ifdef ORVANDEL_GCOV_DUMP
  // _exit skips the counters' writer: the reader's lines count too.
  __gcov_dump();
#endif
  ::_exit(status);
}

std::string mebibytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

std::string howItEnded(int status, const ChildLimits& limits, const std::string& output) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU || signal == SIGKILL || signal == SIGALRM) {
      return "reading it took more than the " + std::to_string(limits.seconds) + " s this gives it";
    }
    return std::string("the reader stopped on signal ") + std::to_string(signal) + " (" +
           strsignal(signal) + "), within " + mebibytes(limits.addressSpace) + " of memory";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == failedWork) {
    return "the reader failed: " + (output.empty() ? std::string("an unknown error") : output);
  }
  return "the reader exited with status " + std::to_string(WEXITSTATUS(status)) +
         ", as libdw does when it cannot allocate memory (it may use " +
         mebibytes(limits.addressSpace) + ")";
}

// A limit this process already has, lower than the one asked for, holds.
ChildLimits effective(ChildLimits limits) {
  rlimit memory{};
  if (::getrlimit(RLIMIT_AS, &memory) == 0 && memory.rlim_max != RLIM_INFINITY &&
      memory.rlim_max < limits.addressSpace) {
    limits.addressSpace = memory.rlim_max;
  }
  return limits;
}

}  // namespace

ChildResult runInChild(const std::function<std::string()>& work, const ChildLimits& limits) {
  const ChildLimits bounded = effective(limits);
  ChildResult result;
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    result.problem = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  static_cast<void>(std::fflush(nullptr));
  const pid_t child = ::fork();
  if (child < 0) {
    result.problem = std::string("cannot start a reader: ") + std::strerror(errno);
    ::close(pipe[0]);
    ::close(pipe[1]);
    return result;
  }
  if (child == 0) {
    ::close(pipe[0]);
    runChild(work, bounded, pipe[1]);
  }
  ::close(pipe[1]);
  bool tooLong = false;
  char block[4096];
  for (;;) {
    const ssize_t count = ::read(pipe[0], block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    if (result.output.size() + static_cast<std::size_t>(count) > maximumChildOutput) {
      tooLong = true;
      ::kill(child, SIGKILL);
      break;
    }
    result.output.append(block, static_cast<std::size_t>(count));
  }
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      result.problem = std::string("cannot wait for the reader: ") + std::strerror(errno);
      return result;
    }
  }
  if (tooLong) {
    result.problem = "the reader said more than " + std::to_string(maximumChildOutput) + " bytes";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.finished = true;
  } else {
    result.problem = howItEnded(status, bounded, result.output);
  }
  return result;
}
