#include "platform/native_name.h"

#include <iconv.h>
#include <langinfo.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "text/cp437.h"

namespace kinrow {

namespace {

bool isUtf8(std::string_view charset) {
  std::string plain;
  for (char c : charset) {
    if (c == '-' || c == '_') continue;
    plain.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  return plain == "UTF8";
}

// `text` from one character set to another; nothing when a character does
// not convert.
std::optional<std::string> convert(std::string_view text, const char* to, const char* from) {
  iconv_t converter = ::iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::vector<char> input(text.begin(), text.end());
  char* in = input.data();
  std::size_t inLeft = input.size();
  char buffer[256];
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = ::iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  if (ok) {
    // Whatever a stateful character set needs to end in its first state.
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    if (::iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) ok = false;
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  }
  ::iconv_close(converter);
  if (!ok) return std::nullopt;
  return out;
}

std::string homeOf(std::string_view user) {
  if (user.empty()) {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  }
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  const int error = user.empty()
                        ? ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)
                        : ::getpwnam_r(std::string(user).c_str(), &entry, buffer.data(), buffer.size(), &found);
  if (error != 0 || found == nullptr || found->pw_dir == nullptr) return {};
  return found->pw_dir;
}

}  // namespace

NameEncoding NameEncoding::ofLocale() {
  const char* codeset = ::nl_langinfo(CODESET);
  return NameEncoding(codeset != nullptr && *codeset != '\0' ? codeset : "ANSI_X3.4-1968");
}

NameEncoding::NameEncoding(std::string charset) : charset_(std::move(charset)), utf8_(isUtf8(charset_)) {}

std::optional<std::string> NameEncoding::toNative(std::string_view cp437) const {
  std::string utf8;
  bool plain = true;
  for (char c : cp437) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 128) {
      utf8.push_back(c);
    } else {
      utf8.append(cp437Glyph(code));
      plain = false;
    }
  }
  if (plain || utf8_) return utf8;
  return convert(utf8, charset_.c_str(), "UTF-8");
}

std::optional<std::string> NameEncoding::nativeToUtf8(std::string_view native) const {
  bool plain = true;
  for (char c : native) {
    if (static_cast<unsigned char>(c) >= 128) plain = false;
  }
  if (plain) return std::string(native);
  if (utf8_) {
    // Checked as the conversion would check it.
    if (!convert(native, "UTF-8", "UTF-8")) return std::nullopt;
    return std::string(native);
  }
  return convert(native, "UTF-8", charset_.c_str());
}

std::optional<std::array<char32_t, 128>> NameEncoding::singleByteUpperHalf() const {
  if (utf8_ || charset_ == "ANSI_X3.4-1968" || charset_ == "ASCII" || charset_ == "US-ASCII") return std::nullopt;
  iconv_t converter = ::iconv_open("UTF-32LE", charset_.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::array<char32_t, 128> upper{};
  bool any = false, multibyte = false;
  for (int byte = 0x80; byte <= 0xFF && !multibyte; ++byte) {
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);  // the first state again
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8];
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    if (::iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      // A byte that begins a longer character: not a set of single bytes.
      if (errno == EINVAL) multibyte = true;
      continue;
    }
    if (sizeof out - outLeft != 4) continue;
    upper[static_cast<std::size_t>(byte - 0x80)] =
        static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
    any = true;
  }
  ::iconv_close(converter);
  if (multibyte || !any) return std::nullopt;
  return upper;
}

std::string expandHomeDirectory(const std::string& path) {
  if (path.empty() || path.front() != '~') return path;
  const std::size_t slash = path.find('/');
  const std::string_view user =
      std::string_view(path).substr(1, (slash == std::string::npos ? path.size() : slash) - 1);
  const std::string home = homeOf(user);
  if (home.empty()) return path;
  return home + (slash == std::string::npos ? std::string() : path.substr(slash));
}

}  // namespace kinrow
