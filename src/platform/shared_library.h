// A shared library loaded while the program runs, found by its soname
// (libcairo.so.2) the way the dynamic loader finds the libraries a program
// is linked with. Libraries only some runs need are loaded this way, so the
// runs that do not need them do not pay for mapping them at the start.
//
// A library once loaded stays for the life of the program: the libraries
// loaded this way keep state of their own (caches, configuration) that
// outlives any one use.
#pragma once

#include <string>

namespace kinrow {

class SharedLibrary {
 public:
  // Loads `soname` with every symbol it needs resolved at once, so a
  // library that cannot be used fails here rather than at a later call.
  // False, with problem() saying why, when it cannot be loaded.
  bool open(const std::string& soname);

  bool isOpen() const { return handle_ != nullptr; }

  // The address of the function or object `name` of the open library; null,
  // with problem() saying why, when the library has none by that name.
  void* find(const char* name);

  // Why the last open or find failed, in plain words naming the library.
  const std::string& problem() const { return problem_; }

 private:
  void* handle_ = nullptr;
  std::string soname_;
  std::string problem_;
};

}  // namespace kinrow
