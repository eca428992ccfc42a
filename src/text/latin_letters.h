// Accented Latin letters and the plain letters under them, for text that
// must be written in a character set that lacks most of them.
#pragma once

namespace kinrow {

struct LatinLetter {
  char32_t letter;  // the precomposed letter (é)
  char base;        // its plain ASCII letter (e)
  char32_t mark;    // the first combining mark of its decomposition (U+0301)
};

// The entry of a precomposed letter; null when it is none of them.
const LatinLetter* findLatinLetter(char32_t letter);

// The precomposed letter of a plain letter and one combining mark; 0 when
// there is none.
char32_t composeLatinLetter(char base, char32_t mark);

// The Latin letter Unicode composes from `base` (a plain or an accented
// letter) and one combining mark (ê and U+0301 make ế); 0 when there is
// none.
char32_t composeLatinPair(char32_t base, char32_t mark);

}  // namespace kinrow
