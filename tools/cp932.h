// UTF-8 to CP932, the one conversion the tools and the tests share.
#pragma once

#include <cstddef>
#include <string>

// Bytes of the UTF-8 character that starts with lead (1 for a byte that starts none).
size_t utf8CharacterLength(unsigned char lead);
// Appends the CP932 bytes of utf8 to *out, one character at a time; a character that is not
// UTF-8 or that CP932 lacks becomes '?'. False when any did (or iconv has no CP932).
bool convertToCp932(const std::string& utf8, std::string* out);
