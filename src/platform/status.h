// What a file-system step reports: done, or failed with its kind and the
// reason in plain words, in one value, so a reason is never read from
// somewhere else after the fact and steps chain with one clean-up:
//
//   Status status = out.close();
//   if (status.ok()) status = out.sync();
//   if (status.ok()) status = out.putInPlace();
//   if (!status.ok()) out.abandon();  // status.reason() says why
#pragma once

#include <string>
#include <utility>

namespace kinrow {

// The kinds of failure a platform operation reports. A DeviceFault is an
// output device that is not ready (a printer off line); every other
// failure is Other.
enum class IoStatus { Ok, DeviceFault, Other };

class [[nodiscard]] Status {
 public:
  // Done.
  Status() = default;
  static Status done() { return {}; }
  // Failed, for `reason` ("No space left on device", "it is a directory");
  // a kind of Ok is taken as Other.
  static Status failed(std::string reason, IoStatus kind = IoStatus::Other) {
    return Status(kind == IoStatus::Ok ? IoStatus::Other : kind, std::move(reason));
  }

  bool ok() const { return kind_ == IoStatus::Ok; }
  IoStatus kind() const { return kind_; }
  const std::string& reason() const { return reason_; }

 private:
  Status(IoStatus kind, std::string reason) : kind_(kind), reason_(std::move(reason)) {}

  IoStatus kind_ = IoStatus::Ok;
  std::string reason_;
};

}  // namespace kinrow
