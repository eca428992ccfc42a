// DOS-style file names on a POSIX file system. The program names its files
// as DataPath + fixed name ("C:\PAF\indiv2.dat", "data\INDIV2.DAT"); data
// copied from DOS keeps whatever case it had. A name is turned into the path
// of the file that exists under it, or of the file to create.
#pragma once

#include <string>
#include <string_view>

namespace kinrow {

// "\" becomes "/". Each component of the path is taken as it is when it
// exists; otherwise the entry of its directory that matches it regardless of
// (ASCII) case is taken, and when none does the component stays as given, so
// a new file is created under the name the program uses.
std::string resolveDosPath(std::string_view name);
// The same for a path that already uses "/" (its bytes are not looked at
// for "\").
std::string resolveExistingCase(std::string_view path);

// Whether two names are equal regardless of ASCII case.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kinrow
