// How the bytes of a log are written out. TeX logs may hold any bytes; the
// JSON output must be valid UTF-8 and the line-oriented outputs must keep
// one problem per line.
#pragma once
#include <string>
#include <string_view>

namespace texlog {

// A JSON string literal (with quotes). Valid UTF-8 is copied; every byte
// that is not part of valid UTF-8 is taken as a Latin-1 character (byte
// 0xE9 becomes "é", U+00E9); control characters, and the C1 controls that
// bytes 0x80-0x9F give, are written as \u escapes.
void appendjsonstring(std::string& out, std::string_view bytes);

// Text for a line-oriented output: control characters (and DEL) are
// written in TeX's ^^ notation (NUL as ^^@, CR as ^^M), other bytes as
// they are.
void appendprintable(std::string& out, std::string_view bytes);

}  // namespace texlog
