// Variants of the mask program with some uniforms turned into constants, for bench/gpu-cost.sh. A GPU
// skips a branch on a uniform for all its lanes, so what a pixel costs depends on the settings; a
// variant whose switches are constants leaves the compiler only the code those settings run, and its
// statistics are the cost of that path. Everything but the named declarations stays as shipped.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumivale::bench
{
struct MaskVariant
{
    std::string name;        // short name for the tables
    std::string description; // what the settings are
    // Uniform name and the GLSL constant that replaces it; a uniform left out stays a uniform.
    std::vector<std::pair<std::string, std::string>> constants;
};

// The settings the tables report, each the branch decisions of one benchmark case.
const std::vector<MaskVariant>& MaskVariants();

// source with the declaration "uniform <type> <name>;" of each named uniform replaced by
// "const <type> <name> = <value>;". Throws std::invalid_argument when a name is not declared exactly
// once, so a renamed uniform cannot quietly leave a variant unspecialised.
std::string Specialise(const std::string& source,
                       const std::vector<std::pair<std::string, std::string>>& constants);
} // namespace lumivale::bench
