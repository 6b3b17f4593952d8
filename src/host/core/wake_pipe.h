// SPDX-License-Identifier: GPL-3.0-or-later
// The one thing a signal handler of a host does besides noting the signal: a byte into a pipe
// that wakes whoever waits on its other end.
#pragma once

#include <unistd.h>

#include <cerrno>

namespace veldo::host {

// Writes one byte into the pipe's write end fd (nothing when fd is negative), keeping errno as
// the interrupted code had it. Safe in a signal handler.
inline void WriteWakeByte(int fd) {
  if (fd < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  errno = saved_errno;
}

}  // namespace veldo::host
