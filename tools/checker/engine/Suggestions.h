// Near misses: the one name an author most likely meant, for "did you mean"
// fixes of misspelt keys and names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace checker {

// The most edits (a byte inserted, removed, replaced, or two neighbours
// swapped; letter case ignored) between a misspelling and what it suggests.
const int kMaxSuggestionEdits = 2;

// The edits between a and b with letter case ignored, or kMaxSuggestionEdits + 1
// when there are more.
int         SuggestionDistance(const std::string& a, const std::string& b);

// The candidate nearest to strWritten, within kMaxSuggestionEdits (and not
// equal to it); empty when none is, or when two are equally near.
std::string OnlyNearName(const std::string& strWritten, const std::vector<std::string>& vecCandidates);

} // namespace checker
