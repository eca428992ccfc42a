// Text from outside the program (a line of a file, a name given on the
// command line, what a printer command said) as a message may show it:
// only the characters the locale's character set (LC_CTYPE in force now)
// has and calls printable. Every other character, the controls below 32 and
// 127, the 8-bit controls 0x80-0x9F (the one-byte CSI 0x9B among them), and
// every byte that begins no character of the set (invalid UTF-8 under a
// UTF-8 locale, any byte above 127 under the C locale) becomes "?", so no
// message can steer the terminal it is shown on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kinrow {

// `text` with every character that is not printable as "?"; a line end
// ("\n") stays when `keepLineEnds` is set.
std::string printableText(std::string_view text, bool keepLineEnds = false);

// Appends what printableText makes of `text` to `out`; unless `final`, a
// character whose bytes `text` ends in the middle of is left: the bytes
// taken are returned, so the rest can come again with what follows.
std::size_t appendPrintable(std::string& out, std::string_view text, bool keepLineEnds, bool final);

}  // namespace kinrow
