// Fuzzy matching of what a user typed against a list of names: the edit distance and the pick of the
// closest names that an "unknown name" message suggests. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumivale::tool
{
// Lower-case letters and digits only: "Glow Color_Sat", "glow color sat" and "GlowColorSat" all give
// "glowcolorsat", so spacing and case never make a name unknown.
std::string NormalizeName(const std::string& name);

// Edits (insert, delete, substitute, swap two neighbours) that turn a into b.
size_t EditDistance(const std::string& a, const std::string& b);

// Up to maxCount of candidates, closest to typed first (compared normalized; a candidate that contains
// what was typed counts as one edit away; ties keep list order). Only names within two edits, or as
// close as the closest one, are given; at least one is, when there are candidates.
std::vector<std::string> ClosestNames(const std::string& typed, const std::vector<std::string>& candidates,
                                      size_t maxCount = 3);

// "\"A\", \"B\", \"C\"": names quoted and joined for a message.
std::string QuotedList(const std::vector<std::string>& names);
} // namespace lumivale::tool
