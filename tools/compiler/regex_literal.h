// Translation of an AWK regular expression literal (the text between its
// slashes) into the text the runtime's regular expression compiler reads.
// AWK escapes that the runtime's compiler would read differently become the
// bytes they stand for: \/ \" \a \b \f \n \r \t \v, octal and \x escapes. A
// byte produced that way which is special to the compiler is protected by a
// backslash. Other escapes (\. \( \\ \$ ...) stay as written. Inside a bracket
// expression, where a backslash has no special meaning to the runtime, every
// escape becomes its plain character; an escaped "]" or "-" is moved to the
// place where it is taken literally.
#pragma once
#include <string>
#include <string_view>

namespace vane::awkc {

std::string translateregex(std::string_view awktext);

}  // namespace vane::awkc
