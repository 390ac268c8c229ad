// Plain, slow implementations of the line matcher and of the piece reading,
// written straight from the program's rules, to compare the engine's fast
// byte-level code against. Lines are held one byte per 16-bit unit.
#pragma once

#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

#include "engine/api/SearchRequest.h"

namespace trovask::reference {

using Chars = std::u16string;

// The search text split at spaces (U+0020) only; runs of spaces give no
// empty strings. Each string comes as its UTF-8 bytes, one per unit, where
// U+DC80..U+DCFF stands for the raw byte 0x80..0xFF.
std::vector<Chars> Split(const Chars& searchText);

// Whether the line (everything before its first zero character) matches.
bool Matches(const Chars& line, const std::vector<Chars>& strings, const SearchOptions& options);

// Pieces of a file: up to and including an LF, or 100000 characters,
// whichever comes first; CR bytes dropped, a 0x1A byte ends the file.
std::vector<std::string> Pieces(const std::string& file);

// a-z to A-Z, nothing else.
Chars Upper(Chars text);

Chars Widen(const std::string& bytes);  // each byte the character of that code

// A file's bytes as listed: UTF-8, every byte outside a valid sequence as the
// character invalidBase + its value (0: Latin-1; 0xDC00: the escapes that
// carry undecodable bytes of names and settings).
Chars DecodeListed(const std::string& bytes, char16_t invalidBase = 0);

}  // namespace trovask::reference
