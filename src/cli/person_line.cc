#include "cli/person_line.h"

#include <cstdio>

#include "family/name_keys.h"
#include "text/text_encoding.h"

namespace kinrow::cli {

namespace {

// The first of the events of `kinds` that has a date, with its label.
std::string datedEvent(const family::Person& person, std::initializer_list<std::pair<family::EventKind, const char*>> kinds) {
  for (const auto& [kind, label] : kinds) {
    const family::Event* event = person.event(kind);
    if (event != nullptr && event->date.known()) return std::string(label) + event->date.text();
  }
  return "";
}

// The length of the UTF-8 character at `i`, 0 when the bytes there begin
// none.
std::size_t characterLength(std::string_view text, std::size_t i) {
  char32_t ignored;
  return utf8Length(text, i, ignored);
}

}  // namespace

std::string printableUtf8(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code < 0x80) {
      shown.push_back(code < 32 || code == 127 ? '?' : text[i]);
      ++i;
      continue;
    }
    const std::size_t length = characterLength(text, i);
    if (length == 0) {
      shown.push_back('?');
      ++i;
      continue;
    }
    // An 8-bit control (U+0080-U+009F, the one-byte CSI among them) is one
    // character, shown as one "?".
    const bool control = length == 2 && static_cast<unsigned char>(text[i]) == 0xC2 &&
                         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (control) shown.push_back('?');
    else shown.append(text.substr(i, length));
    i += length;
  }
  return shown;
}

std::string listedName(const family::Person& person) {
  return person.name() == nullptr ? "(no name)" : listedName(*person.name());
}

std::string listedName(const family::Name& name) {
  if (name.surname.empty() && name.given.empty() && name.suffix.empty()) return "(no name)";
  std::string text = family::capitals(name.surname);
  const auto add = [&](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ", ";
    text += part;
  };
  add(name.given);
  add(name.suffix);
  return text;
}

std::string personLine(const family::Person& person) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", person.rin);
  std::string text = number;
  text += "  ";
  if (!person.xref.empty()) {
    text += person.xref;
    if (person.xref.size() < 10) text.append(10 - person.xref.size(), ' ');
    text += "  ";
  }
  text += listedName(person);
  using family::EventKind;
  const std::string birth = datedEvent(
      person, {{EventKind::Birth, "b: "}, {EventKind::Christening, "ch: "}, {EventKind::Baptism, "bap: "}});
  const std::string death = datedEvent(person, {{EventKind::Death, "d: "}, {EventKind::Burial, "bu: "}});
  if (!birth.empty()) text += "  " + birth;
  if (!death.empty()) text += "  " + death;
  return printableUtf8(text);
}

}  // namespace kinrow::cli
