#pragma once

#include <span>
#include <string_view>

namespace nsNameCheck {

// The words a player name may not be (full-width capitals, alphabetical order) and the
// labels that may not follow the at sign of a name, generated from the lists in
// data/name_check/ by scripts/gen_name_check_tables.py.
extern const std::span<const std::u32string_view> WordList;
extern const std::span<const std::u32string_view> MailList;

}  // namespace nsNameCheck
