#include "family/name_search.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "family/name_keys.h"

namespace kinrow::family {

namespace {

// The blanks between words: space, tab and the ideographic space of the
// East Asian scripts.
std::size_t blankLength(std::string_view text, std::size_t i) {
  if (text[i] == ' ' || text[i] == '\t') return 1;
  if (text.substr(i, 3) == "\xe3\x80\x80") return 3;
  return 0;
}

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && blankLength(text, i) > 0) i += blankLength(text, i);
    std::size_t j = i;
    while (j < text.size() && blankLength(text, j) == 0) ++j;
    if (j > i) words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

std::string joined(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) {
    if (!text.empty()) text += ' ';
    text += words[i];
  }
  return text;
}

// A given name or a suffix with its closing period left out: "Jr." is "Jr",
// "J." is "J".
std::string_view withoutPeriod(std::string_view word) {
  while (!word.empty() && word.back() == '.') word.remove_suffix(1);
  return word;
}

struct Keys {
  std::string folded;
  std::string plain;
};

// Keys made once for every text: many people share a surname or a given
// name.
class KeyCache {
 public:
  const Keys& surname(const std::string& text) { return keysOf(surnames_, text, false); }
  const Keys& word(const std::string& text) { return keysOf(words_, text, true); }

 private:
  static const Keys& keysOf(std::unordered_map<std::string, Keys>& cache, const std::string& text, bool word) {
    auto it = cache.find(text);
    if (it != cache.end()) return it->second;
    std::string key;
    if (word) {
      key = withoutPeriod(text);
    } else {
      const std::vector<std::string> words = wordsOf(text);
      key = joined(words, 0, words.size());
    }
    return cache.emplace(text, Keys{foldedKey(key), plainKey(key)}).first->second;
  }
  std::unordered_map<std::string, Keys> surnames_;
  std::unordered_map<std::string, Keys> words_;
};

constexpr std::size_t MostNameWords = 16;

// One way of reading the name searched for.
struct Reading {
  std::string surname;              // empty: the people without one
  std::vector<std::string> given;
  std::optional<std::string> suffix;
};

std::vector<Reading> readingsOf(std::string_view name) {
  std::vector<Reading> readings;
  if (name.find(',') != std::string_view::npos) {
    // Surname, Given names[, Suffix]
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t comma = name.find(','); ; comma = name.find(',', start)) {
      parts.push_back(name.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    Reading reading{joined(wordsOf(parts[0]), 0, wordsOf(parts[0]).size()), wordsOf(parts[1]), std::nullopt};
    if (parts.size() > 2) {
      const std::vector<std::string> suffix = wordsOf(parts[2]);
      if (!suffix.empty()) reading.suffix = joined(suffix, 0, suffix.size());
    }
    if (!reading.surname.empty() || !reading.given.empty()) readings.push_back(std::move(reading));
    return readings;
  }
  const std::vector<std::string> words = wordsOf(name);
  const std::size_t n = words.size();
  if (n == 0) return readings;
  readings.push_back({joined(words, 0, n), {}, std::nullopt});
  // The readings grow as the square of the words: a text of more words than
  // any name has is read as a surname, or as given names and a surname of
  // one word, no more.
  if (n > MostNameWords) {
    readings.push_back({words[n - 1], {words.begin(), words.end() - 1}, std::nullopt});
    return readings;
  }
  for (std::size_t split = 1; split < n; ++split)
    readings.push_back({joined(words, split, n), {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(split)},
                        std::nullopt});
  // Given names, surname and a suffix after them ("George Henry Jiménez III").
  for (std::size_t split = 1; split + 1 < n; ++split)
    readings.push_back({joined(words, split, n - 1),
                        {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(split)}, words[n - 1]});
  if (surnameFirstScript(name)) {
    for (std::size_t split = 1; split < n; ++split)
      readings.push_back(
          {joined(words, 0, split), {words.begin() + static_cast<std::ptrdiff_t>(split), words.end()}, std::nullopt});
  }
  readings.push_back({"", words, std::nullopt});
  return readings;
}

struct ReadingKeys {
  Keys surname;
  std::vector<Keys> given;
  std::optional<Keys> suffix;
};

enum class Match { None, Near, Alike, Exact };

// `start` begins `words`, word for word (equal) or each word beginning its
// word in its place (`prefixes`).
bool begins(const std::vector<const Keys*>& words, const std::vector<Keys>& start, std::string Keys::*key,
            bool prefixes) {
  if (start.size() > words.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    const std::string& word = (*words[i]).*key;
    const std::string& named = start[i].*key;
    if (prefixes ? !word.starts_with(named) : word != named) return false;
  }
  return true;
}

class PersonMatcher {
 public:
  PersonMatcher(KeyCache& cache, const std::vector<ReadingKeys>& readings) : cache_(cache), readings_(readings) {}

  // The best match of any of the person's names, and the name (its place
  // in person.names) that made it: the first of the best.
  std::pair<Match, std::size_t> match(const Person& person) {
    Match best = Match::None;
    std::size_t bestName = 0;
    for (std::size_t n = 0; n < person.names.size(); ++n) {
      const Name& name = person.names[n];
      const Keys& surname = cache_.surname(name.surname);
      bool wordsMade = false;
      for (const ReadingKeys& reading : readings_) {
        // The weakest test of the three first: most people fail it.
        const bool noSurname = reading.surname.plain.empty();
        if (noSurname ? !surname.plain.empty() : !surname.plain.starts_with(reading.surname.plain)) continue;
        if (!wordsMade) {
          makeWords(name);
          wordsMade = true;
        }
        Match now = Match::None;
        if (surname.folded == reading.surname.folded && fits(reading, &Keys::folded, false)) now = Match::Exact;
        else if (surname.plain == reading.surname.plain && fits(reading, &Keys::plain, false)) now = Match::Alike;
        else if (fits(reading, &Keys::plain, true)) now = Match::Near;
        if (now > best) {
          best = now;
          bestName = n;
        }
        if (best == Match::Exact) return {best, bestName};
      }
    }
    return {best, bestName};
  }

 private:
  void makeWords(const Name& name) {
    words_.clear();
    for (const std::string& word : wordsOf(name.given)) words_.push_back(&cache_.word(word));
    suffix_ = nullptr;
    const std::vector<std::string> suffixWords = wordsOf(name.suffix);
    for (const std::string& word : suffixWords) words_.push_back(&cache_.word(word));
    if (!suffixWords.empty()) suffix_ = &cache_.word(joined(suffixWords, 0, suffixWords.size()));
  }

  bool fits(const ReadingKeys& reading, std::string Keys::*key, bool prefixes) const {
    if (!begins(words_, reading.given, key, prefixes)) return false;
    if (!reading.suffix) return true;
    if (suffix_ == nullptr) return false;
    const std::string& mine = (*suffix_).*key;
    const std::string& named = (*reading.suffix).*key;
    return prefixes ? mine.starts_with(named) : mine == named;
  }

  KeyCache& cache_;
  const std::vector<ReadingKeys>& readings_;
  std::vector<const Keys*> words_;  // the given names, then the suffix's words
  const Keys* suffix_ = nullptr;
};

}  // namespace

NameMatches searchNames(const FamilyTree& tree, std::string_view name) {
  NameMatches found;
  KeyCache cache;
  std::vector<ReadingKeys> readings;
  for (const Reading& reading : readingsOf(name)) {
    ReadingKeys keys{cache.surname(reading.surname), {}, std::nullopt};
    for (const std::string& word : reading.given) keys.given.push_back(cache.word(word));
    if (reading.suffix) keys.suffix = cache.word(*reading.suffix);
    // A reading that names no surname must name given names.
    if (keys.surname.plain.empty() && keys.given.empty()) continue;
    readings.push_back(std::move(keys));
  }
  if (readings.empty()) return found;
  PersonMatcher matcher(cache, readings);
  for (PersonId id = 0; id < tree.size(); ++id) {
    const auto [match, name] = matcher.match(tree.person(id));
    switch (match) {
      case Match::Exact: found.exact.push_back(id); break;
      case Match::Alike: found.alike.push_back(id); break;
      case Match::Near: found.near.push_back(id); break;
      case Match::None: continue;
    }
    if (name > 0) found.byOtherName.emplace(id, name);
  }
  return found;
}

std::vector<PersonId> peopleNamed(const FamilyTree& tree, std::string_view name) {
  NameMatches found = searchNames(tree, name);
  return found.exact.empty() ? std::move(found.alike) : std::move(found.exact);
}

}  // namespace kinrow::family
