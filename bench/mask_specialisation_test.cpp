// The specialised mask variants of bench/gpu-cost.sh: a uniform renamed in the shader must fail
// here, in CI, rather than quietly leave a variant unspecialised on a manual run.
#include "MaskSpecialisation.h"
#include "ShaderSources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using lumivale::bench::MaskVariants;
using lumivale::bench::Specialise;

TEST(MaskSpecialisation, ReplacesExactlyTheNamedDeclaration)
{
    const std::string source = "uniform int Shape;   // 0 rectangle\n"
                               "uniform float ShapeScale;\n"
                               "uniform  vec2 Size ;\n";
    EXPECT_EQ(Specialise(source, {{"Shape", "1"}, {"Size", "vec2(4.0)"}}),
              "const int Shape = 1;   // 0 rectangle\n"
              "uniform float ShapeScale;\n"
              "const vec2 Size = vec2(4.0);\n");
}

TEST(MaskSpecialisation, RefusesANameThatIsNotDeclaredOnce)
{
    EXPECT_THROW(Specialise("uniform int Shape;\n", {{"Curve", "0"}}), std::invalid_argument);
    EXPECT_THROW(Specialise("uniform int Shape;\nuniform int Shape;\n", {{"Shape", "0"}}),
                 std::invalid_argument);
}

TEST(MaskSpecialisation, EveryVariantSpecialisesTheShippedMaskProgram)
{
    for (const auto& variant : MaskVariants())
    {
        SCOPED_TRACE(variant.name);
        EXPECT_NO_THROW(Specialise(lumivale::shaders::kMaskFragmentSource, variant.constants));
    }
}
