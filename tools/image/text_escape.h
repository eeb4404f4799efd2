// C-style quoting of byte strings for listings: every byte value can be
// written and read back. quote() makes the canonical form the listing writer
// prints; unquote() accepts what people write by hand as well.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vane::img {

// The text between double quotes, with \" \\ \a \b \t \n \v \f \r for their
// bytes, \xHH for every other byte outside the printable ASCII range.
std::string quote(std::string_view bytes);

// Decodes the body of a quoted string (without its quotes): the escapes above,
// \x with one or two hex digits, \ with one to three octal digits. Returns the
// offset of the faulty backslash in `error` when an escape is unknown.
std::optional<std::string> unquote(std::string_view body, size_t* error);

}  // namespace vane::img
