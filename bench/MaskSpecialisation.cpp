#include "MaskSpecialisation.h"

#include <regex>
#include <stdexcept>

namespace lumivale::bench
{
const std::vector<MaskVariant>& MaskVariants()
{
    // The branch switches at their defaults: rectangle, smoothstep ramp, not inverted, measured from
    // the content, no wobble, no glow. A variant that switches a feature on leaves its uniform a
    // uniform (its block then always runs) or sets the option it picks.
    using Constants = std::vector<std::pair<std::string, std::string>>;
    const Constants defaults = {{"FitContent", "1"}, {"Shape", "0"},         {"Curve", "1"},
                                {"Invert", "0"},     {"NoiseAmount", "0.0"}, {"GlowSize", "0.0"}};
    auto with = [&defaults](const Constants& changes, const std::vector<std::string>& dropped)
    {
        Constants result;
        for (const auto& [name, value] : defaults)
        {
            bool keep = true;
            for (const std::string& d : dropped)
                keep = keep && d != name;
            if (!keep)
                continue;
            std::string v = value;
            for (const auto& [changedName, changedValue] : changes)
                if (changedName == name)
                    v = changedValue;
            result.emplace_back(name, v);
        }
        return result;
    };
    static const std::vector<MaskVariant> variants = {
        {"default", "default settings: rectangle, Fit To Content on", with({}, {})},
        {"fit-off", "Fit To Content off", with({{"FitContent", "0"}}, {})},
        {"ellipse", "ellipse (Shape Radial)", with({{"Shape", "1"}}, {})},
        {"glow", "glow on", with({}, {"GlowSize"})},
        {"wobble", "noise wobble on", with({}, {"NoiseAmount"})},
        {"ease-out-invert", "Curve Ease Out and Invert on", with({{"Curve", "2"}, {"Invert", "1"}}, {})},
        {"everything", "everything on: rectangle, Ease Out, invert, wobble, glow",
         with({{"Curve", "2"}, {"Invert", "1"}}, {"NoiseAmount", "GlowSize"})},
    };
    return variants;
}

std::string Specialise(const std::string& source,
                       const std::vector<std::pair<std::string, std::string>>& constants)
{
    std::string result = source;
    for (const auto& [name, value] : constants)
    {
        const std::regex declaration("uniform\\s+(\\w+)\\s+" + name + "\\s*;");
        const auto begin = std::sregex_iterator(result.begin(), result.end(), declaration);
        if (std::distance(begin, std::sregex_iterator()) != 1)
            throw std::invalid_argument("the mask program does not declare 'uniform <type> " + name +
                                        ";' exactly once");
        result = std::regex_replace(result, declaration, "const $1 " + name + " = " + value + ";");
    }
    return result;
}
} // namespace lumivale::bench
