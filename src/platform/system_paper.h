// The paper the system is set to, read as Debian's programs read it: the
// setting PAPERSIZE, else the first word of the file that PAPERCONF names,
// else of /etc/papersize (lines starting with # are comments).
#pragma once

#include <string>

namespace kinrow {

// The name found ("a4", "letter"); empty when nothing names one.
std::string systemPaperName();

// The first word of the first line of `text` that is neither empty nor a
// comment: the paper name of a papersize file.
std::string paperNameInFile(const std::string& text);

}  // namespace kinrow
