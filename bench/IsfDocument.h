// What the bench needs of an ISF filter (.fs): its inputs, its passes and the GLSL after the header.
// The header is the JSON in the first /* ... */ comment; the GLSL starts on the line after the one
// that closes it, as desktop ISF hosts split the file.
#pragma once

#include <string>
#include <vector>

namespace lumivale::bench
{
struct IsfInput
{
    std::string name;
    std::string type; // "float", "long", "bool", "event", "color", "point2D" or "image"
    // DEFAULT as numbers (a bool as 0 or 1; two for a point, four for a colour); empty without one.
    std::vector<double> defaults;
};

struct IsfDocument
{
    std::vector<IsfInput> inputs;
    // The named pass targets, each once: the PERSISTENT ones and the others, in the order of PASSES.
    std::vector<std::string> persistentTargets;
    std::vector<std::string> temporaryTargets;
    int passCount = 1; // a filter without PASSES has its one pass
    std::string glsl;

    // Every sampler of the filter in the order hosts declare them: image inputs, persistent targets,
    // the other targets.
    std::vector<std::string> ImageNames() const;
};

// Throws std::invalid_argument when the header is missing or is not JSON, or an input has a type
// the bench does not convert (audio, audioFFT, cube) or no name.
IsfDocument ParseIsfDocument(const std::string& fsText);
} // namespace lumivale::bench
