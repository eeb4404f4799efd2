// A strict checker of one JSON text (RFC 8259) for the tests: the JSON
// output must parse, and its strings must be valid UTF-8.
#pragma once
#include <string_view>

namespace texlog::test {

bool isvalidjson(std::string_view text);

}  // namespace texlog::test
