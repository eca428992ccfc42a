// How a command says it cannot go on. The harness (cli/command_harness.h)
// tells either on standard error, "kinrow: " and the message, and ends the
// command with its status.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kinrow::cli {

// Why a command cannot go on: a message of one line (without "kinrow: ")
// and the lines that go under it (the candidates of an ambiguous name).
// Status 1.
class CommandFailure : public std::runtime_error {
 public:
  explicit CommandFailure(const std::string& message, std::vector<std::string> details = {})
      : std::runtime_error(message), details_(std::move(details)) {}
  const std::vector<std::string>& details() const { return details_; }

 private:
  std::vector<std::string> details_;
};

// A command line the command cannot understand, found only once the body
// runs (find with neither NAME nor --all): the message, the pointer to the
// command's help, status 64. Nothing has been done.
class UsageFailure : public std::runtime_error {
 public:
  explicit UsageFailure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kinrow::cli
