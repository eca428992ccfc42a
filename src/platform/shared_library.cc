#include "platform/shared_library.h"

#include <dlfcn.h>

namespace kinrow {

namespace {

// What the dynamic loader said of its last failure, without the name of
// the file it starts with (the caller names the library itself).
std::string loaderWords(const std::string& soname) {
  const char* said = ::dlerror();
  std::string words = said != nullptr ? said : "the dynamic loader gives no reason";
  const std::size_t colon = words.find(": ");
  if (colon != std::string::npos && words.compare(0, colon, soname) == 0) words.erase(0, colon + 2);
  return words;
}

}  // namespace

bool SharedLibrary::open(const std::string& soname) {
  soname_ = soname;
  problem_.clear();
  // RTLD_LOCAL: the library's symbols are reached through find() only.
  handle_ = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    problem_ = soname + " cannot be loaded: " + loaderWords(soname);
    return false;
  }
  return true;
}

void* SharedLibrary::find(const char* name) {
  problem_.clear();
  if (handle_ == nullptr) {
    problem_ = (soname_.empty() ? std::string("no library") : soname_) + " is not loaded";
    return nullptr;
  }
  ::dlerror();  // forget an earlier failure
  void* address = ::dlsym(handle_, name);
  // A symbol whose address is null is no use either: every symbol asked
  // for is a function or an object.
  if (address == nullptr) problem_ = soname_ + " has no symbol " + name;
  return address;
}

}  // namespace kinrow
