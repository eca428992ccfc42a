// The printer on a POSIX machine: the bytes of each job to the destination
// that KINROW_PRINTER names (printer_destination.h). For the raw forms the
// bytes are the printer stream; for the pdf forms they are the PDF document
// that the printing layer makes of it at the end of the job, and this
// printer only carries them.
//
// Reaching the destination: a probe opens a raw destination (the file or
// device, or starts the command); for the pdf forms it checks, without
// starting anything, that the directory of the file is there, that the
// command's program can be found, or that `lp` is on PATH and a default
// printer is set (`lpstat -d`, unless LPDEST or PRINTER names one). The
// first write of a job opens what the probe did not.
//
// A destination that cannot be reached is a printer that is off line: a
// DeviceFault. So is a device or pipe that refuses the bytes (EPIPE, ENXIO,
// ENODEV, EBUSY), one that takes no bytes for 30 seconds, a command that
// does not end within 30 seconds of its input ending, and a command that
// ends with a status other than 0. Any other write error (EIO, ENOSPC) is
// Other. After a failure the job is given up (a command is ended); the next
// write starts a new one.
//
// Every command runs in a process group of its own, which SIGINT, SIGTERM
// and SIGHUP end along with the program (signal_cleanup.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/printer_destination.h"

namespace kinrow {

class PosixPrinter final : public Printer {
 public:
  // How long a destination may take no bytes, or a command take to end,
  // before it counts as off line.
  static constexpr int NoProgressMillis = 30000;

  // A command that has gone away is an error of the write, not the end of
  // the program, where SIGPIPE is ignored (ignoreBrokenPipes, which the
  // program's start calls).
  explicit PosixPrinter(PrinterDestination destination, int noProgressMillis = NoProgressMillis);
  ~PosixPrinter() override;
  PosixPrinter(const PosixPrinter&) = delete;
  PosixPrinter& operator=(const PosixPrinter&) = delete;

  IoStatus probe() override;
  IoStatus write(std::string_view bytes) override;
  IoStatus endJob() override;
  std::string failureReason() const override { return reason_; }
  void setWaitNotice(std::function<void()> notice) override { notice_ = std::move(notice); }

  // The title the spooler shows for the jobs ("KINROW chart" unless set),
  // in the locale's character set.
  void setJobTitle(std::string title) { jobTitle_ = std::move(title); }
  // The same from the program's own code page 437 text: spelled in the
  // locale's character set, a character it lacks as "?".
  void titleJob(std::string_view cp437Title) override;

  // The file the next job of a pdf:FILE destination goes to.
  std::string nextPdfFile() const { return numberedPdfName(destination_.target, pdfFiles_ + 1); }

  // Files the printer never writes, whatever the destination names: files
  // whose last name is one of `names` (in any case; a data set's files,
  // the index), and the files `paths` stand for (the run's inputs), each
  // known by its device and inode. Checked on the file that was opened,
  // so a name that changes between the check and the open cannot lead
  // the printer onto one of them.
  void protectNames(std::vector<std::string> names) { protectedNames_ = std::move(names); }
  void protectFiles(const std::vector<std::string>& paths);

 private:
  IoStatus check();
  IoStatus open();
  IoStatus startCommand(const std::string& shellCommand, const char* const* argv);
  // Runs a question to the spooler (lpstat) and gives what it said on its
  // standard output and error; nothing when it could not start. Sets
  // timedOut_ and lastQueryOk_ (it ended with status 0).
  std::optional<std::string> askSpooler(const char* const* query);
  // Waits until the destination takes bytes (or, for a command whose input
  // has ended, until it ends), reading what it says on its standard error
  // meanwhile. False after NoProgressMillis with nothing happening.
  bool await(bool forWrite);
  void readComplaint();
  std::string complaint() const;
  bool commandEnded() const;
  // Closes the destination; a command is waited for. Ok when it ended well.
  IoStatus release();
  // Gives the job up: the command ended at once, a partial PDF removed.
  void abandon();
  IoStatus fail(IoStatus status, std::string reason);
  // Why the file opened as `fd` under `path` must not be written; empty
  // when it may.
  std::string refusalOf(int fd, const std::string& path) const;
  IoStatus openPdfFile();
  // Puts a pdf:FILE document written under its temporary name in place.
  IoStatus commitPdfFile();

  PrinterDestination destination_;
  int noProgressMillis_;
  std::function<void()> notice_;
  std::string reason_;
  int fd_ = -1;
  int child_ = -1;      // a running command, the leader of its process group
  int pidFd_ = -1;      // becomes readable when the command ends
  int errFd_ = -1;      // the command's standard error
  std::string said_;       // the end of what it wrote there
  std::string openFile_;   // the pdf:FILE document being written
  std::string temporary_;  // its temporary beside it; empty for a device or a FIFO
  unsigned pdfMode_ = 0666;  // the mode the document is given
  std::vector<std::string> protectedNames_;
  std::vector<FileIdentity> protectedFiles_;
  int pdfFiles_ = 0;       // documents a pdf:FILE destination has received
  std::string jobTitle_ = "KINROW chart";
  bool timedOut_ = false;
  bool lastQueryOk_ = false;
};

// Whether `program` is an executable file in one of the directories of
// `path` (a PATH value).
bool foundOnPath(const std::string& program, const char* path);

// Whether the program a shell command starts with can be started: its first
// word, when that is a plain name or path and not a word of the shell
// itself, is looked up. Commands the check cannot judge pass.
bool commandCanStart(const std::string& command, const char* path, std::string& reason);

}  // namespace kinrow
