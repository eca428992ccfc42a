// The printer on a POSIX machine. KINROW_PRINTER names where the bytes go:
// a path (a printer device such as /dev/usb/lp0, or a plain file, which is
// appended to) or "|command" (the bytes are piped to /bin/sh -c command and
// running it is the job). Unset, a job goes to the system spooler,
// `lp -s -o raw`, when lp is found on PATH. The destination is opened at the
// first write of a job and released by endJob().
//
// A destination that cannot be reached is a printer that is off line: a
// DeviceFault. So is a device or pipe that refuses the bytes (EPIPE, ENXIO,
// ENODEV, EBUSY) and a command that ends with a status other than 0. Any
// other write error (EIO, ENOSPC) is Other. After a failure the job is
// given up; the next write starts a new one.
#pragma once

#include <string>

#include "platform/platform.h"

namespace kinrow {

class PosixPrinter final : public Printer {
 public:
  // `destination` is a KINROW_PRINTER setting; empty means the spooler.
  // A command that has gone away is an error of the write, not the end of
  // the program, where SIGPIPE is ignored (ignoreBrokenPipes, which the
  // program's start calls).
  explicit PosixPrinter(std::string destination);
  // The destination of the KINROW_PRINTER setting of this process.
  static PosixPrinter fromEnvironment();
  ~PosixPrinter() override;
  PosixPrinter(const PosixPrinter&) = delete;
  PosixPrinter& operator=(const PosixPrinter&) = delete;
  PosixPrinter(PosixPrinter&& other) noexcept;
  PosixPrinter& operator=(PosixPrinter&&) = delete;

  IoStatus write(std::string_view bytes) override;
  IoStatus endJob() override;

 private:
  IoStatus open();
  IoStatus startCommand(const std::string& command);
  // Closes the destination; a command is waited for. Ok when it ended well.
  IoStatus release();

  std::string destination_;
  int fd_ = -1;
  int child_ = -1;  // the process id of a running command
};

// Whether `program` is an executable file in one of the directories of
// `path` (a PATH value).
bool foundOnPath(const std::string& program, const char* path);

}  // namespace kinrow
