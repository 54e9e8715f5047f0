#pragma once
// Letter case and blanks as the toolkit sees them, without the toolkit: the table is
// made at build time from the toolkit's own data (browse/casefold/MakeCaseFold.cpp).

namespace CaseFold {
// The character's case folding, one character for one (QChar::toCaseFolded): what the
// toolkit's folding of a text and its comparison ignoring case do to each character.
char32_t Fold(char32_t c);
// Whether trimming takes the character off (QChar::isSpace).
bool IsSpace(char32_t c);
}  // namespace CaseFold
