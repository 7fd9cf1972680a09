#pragma once

#include <string>
#include <vector>

// The check a player name passes before it is stored for all to see. A name is refused
// when, after folding away the usual disguises (lower case, look-alike digits and
// symbols, Ｉ read as Ｌ and back, blanks, punctuation), the whole name or one of the
// pieces cut out of it by a change of character kind or a blank is exactly a listed
// word; and when it looks like a telephone number or a mail address. It is a pure
// function of the name and the compiled-in tables.
namespace nsNameCheck {

// True when `name` may be stored.
bool Check(const std::u32string& name);

// The pieces of `name`: runs of one character kind (letters and others, full-width
// digits, symbols; a blank joins the run it stands in), each run then also cut at its
// blanks. A string of a single kind gives no pieces: the caller checks it whole.
std::vector<std::u32string> Split(const std::u32string& name);

// Every reading of `name` with each Ｉ or Ｌ taken as itself or as the other letter:
// 2^n strings for n such letters, the letters as written first.
std::vector<std::u32string> ChangeWord2(const std::u32string& name);

// A development aid: writes the pieces of a fixed sample, one a line, to the wide
// standard output and returns false. Its argument is not used.
bool Test(const std::u32string& name);

}  // namespace nsNameCheck
