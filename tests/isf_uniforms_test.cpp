// The ISF filter derives the mask's uniform values in GLSL, since an ISF host hands it only its
// inputs. Here that GLSL runs on the real GL context over a table of settings, edge values
// included, and every value it gives is held to the plug-in's own derivation (ComputeMaskUniforms).
#include "isf/GlslDialect.h"
#include "isf/IsfGlslSources.h"
#include "isf/IsfParams.h"
#include "params/ParamTable.h"
#include "render/MaskUniformTable.h"
#include "render/MaskUniforms.h"

#include "GlProgram.h"
#include "GlTextures.h"
#include "ShaderSources.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace lumivale;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The record's values by uniform name, ints as floats; Phase is the frame cycle's, not derived.
std::map<std::string, std::vector<float>> RecordValues(const MaskUniforms& u)
{
    std::map<std::string, std::vector<float>> values;
    for (const MaskUniformField& field : kMaskUniformFields)
    {
        if (std::string(field.name) == "Phase")
            continue;
        float components[4] = {};
        const int count = field.Components(u, components);
        values[field.name].assign(components, components + count);
    }
    return values;
}

// How far the GPU's value may lie from the CPU's. The derivation's arithmetic follows the CPU's
// order of operations, but a GPU may contract a * b + c into one rounding (fma), so a few ulps are
// allowed there. exp2, sin, cos and tan come from two different libraries; what llvmpipe gives lies
// within 2.4e-7 of the C library (measured; the test prints the maximum); 1e-6 leaves room for other
// drivers and is far below anything a picture shows.
float Tolerance(const std::string& field, float expected)
{
    if (field == "BiasExponent" || field == "Rotation" || field == "Skew")
        return 1e-6f * std::max(1.0f, std::fabs(expected));
    return 4.0f * std::numeric_limits<float>::epsilon() * std::max(1.0f, std::fabs(expected));
}

const char* const kVertexSource = "#version 410 core\n"
                                  "void main()\n"
                                  "{\n"
                                  "    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), "
                                  "float((gl_VertexID & 2) * 2 - 1));\n"
                                  "    gl_Position = vec4(corner, 0.0, 1.0);\n"
                                  "}\n";

size_t ComponentsOf(const isf::MaskGlobal& global)
{
    return global.type == "vec4" ? 4 : global.type == "vec3" ? 3 : global.type == "vec2" ? 2 : 1;
}

// One pixel per derived uniform, in the order of `fields` (which the derivation writes), each as vec4.
std::string FragmentSource(const std::vector<isf::MaskGlobal>& fields)
{
    std::string source = "#version 410 core\n" + isf::ParamGlsl(isf::ParamSource::Uniforms);
    for (const isf::MaskGlobal& global : fields)
        source += global.type + " " + global.name + ";\n";
    source += isf::kMaskUniformsSource;
    source += "layout(location = 0) out vec4 fragColor;\nvoid main()\n{\n    computeMaskUniforms();\n"
              "    int field = int(gl_FragCoord.x);\n    fragColor = vec4(0.0);\n";
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const std::string value = fields[i].type == "int" ? "float(" + fields[i].name + ")" : fields[i].name;
        std::string padding;
        for (size_t c = ComponentsOf(fields[i]); c < 4; ++c)
            padding += ", 0.0";
        source += "    if (field == " + std::to_string(i) + ")\n        fragColor = vec4(" + value + padding +
                  ");\n";
    }
    return source + "}\n";
}

class IsfUniforms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const isf::MaskGlobal& global : isf::ToIsfDialect(shaders::kMaskFragmentSource).globals)
            if (global.name != "Size" && global.name != "Phase")
                fields.push_back(global);
        std::string error;
        program = host::LinkProgram(kVertexSource, FragmentSource(fields).c_str(), &error);
        ASSERT_TRUE(program) << error;
        vertexArray = ffglex::GLVertexArray::Create();
        target =
            host::RenderTarget::Create(static_cast<uint32_t>(fields.size()), 1, host::TargetFormat::Rgba32F);
    }
    void TearDown() override
    {
        target.Delete();
        vertexArray.Delete();
        program.Delete();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Every derived value the GLSL gives for these parameter values, by uniform name.
    std::map<std::string, std::vector<float>> Derive(const ParamValues& values)
    {
        target.Bind();
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(program.Name());
        for (uint32_t i = 0; i < kParamCount; ++i)
            glUniform1f(glGetUniformLocation(program.Name(), isf::ParamVariable(kParamTable[i].name).c_str()),
                        values[i]);
        glBindVertexArray(vertexArray.Name());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0);
        const std::vector<float> pixels = target.ReadFloat();
        std::map<std::string, std::vector<float>> derived;
        for (size_t i = 0; i < fields.size(); ++i)
        {
            const auto first = pixels.begin() + static_cast<std::ptrdiff_t>(4 * i);
            derived[fields[i].name].assign(first,
                                           first + static_cast<std::ptrdiff_t>(ComponentsOf(fields[i])));
        }
        return derived;
    }

    // Compares every field, and keeps the largest difference seen in a transcendental one.
    void ExpectSameAsPlugin(const ParamValues& values, const std::string& description)
    {
        SCOPED_TRACE(description);
        const auto expected = RecordValues(ComputeMaskUniforms(values));
        const auto actual = Derive(values);
        ASSERT_EQ(expected.size(), actual.size()) << "the GLSL derives a different set of uniforms";
        for (const auto& [name, want] : expected)
        {
            const auto found = actual.find(name);
            ASSERT_NE(found, actual.end()) << "the GLSL derives no " << name;
            ASSERT_EQ(found->second.size(), want.size()) << name;
            for (size_t c = 0; c < want.size(); ++c)
            {
                const float got = found->second[c];
                const float difference = std::fabs(got - want[c]);
                EXPECT_LE(difference, Tolerance(name, want[c]))
                    << name << "[" << c << "]: GLSL " << got << ", plug-in " << want[c];
                if (name == "BiasExponent" || name == "Rotation" || name == "Skew")
                    largestTranscendentalDifference = std::max(largestTranscendentalDifference, difference);
            }
        }
    }

    std::vector<isf::MaskGlobal> fields;
    ffglex::GLProgram program;
    ffglex::GLVertexArray vertexArray;
    host::RenderTarget target;
    float largestTranscendentalDifference = 0.0f;
};

std::string Describe(uint32_t index, float value)
{
    return std::string(kParamTable[index].name) + " = " + std::to_string(value);
}

// Values that probe each parameter's rules: its ends, beyond them, NaN, and the points where a
// rule changes (option rounding, the softness knee, the hue wrap, the quarter turns).
std::vector<float> ProbeValues(const ParamDescriptor& p)
{
    std::vector<float> values = {
        p.minValue, p.maxValue, 0.5f * (p.minValue + p.maxValue), p.minValue - 1.0f, p.maxValue + 1.0f, kNaN,
        1e20f,      -1e20f};
    switch (p.kind)
    {
    case ParamKind::Options:
        for (float v : {0.5f, 0.49999997f, 1.5f, 2.5f, -1.0f, 9.0f, 3.0f, 6.0f})
            values.push_back(v);
        break;
    case ParamKind::RangedSlider:
        for (float v : {45.0f, 90.0f, -90.0f, 75.0f, 400.0f, 33.3f})
            values.push_back(v);
        break;
    default:
        for (float v : {0.25f, 0.75f, 0.4999f, 0.5001f, 1.0f / 3.0f, 0.999f, 1e-30f})
            values.push_back(v);
        break;
    }
    return values;
}
} // namespace

TEST_F(IsfUniforms, EachParameterAcrossItsRangeAndBeyond)
{
    ExpectSameAsPlugin(DefaultParamValues(), "defaults");
    for (uint32_t i = 0; i < kParamCount; ++i)
    {
        if (isf::IsHeading(kParamTable[i]))
            continue;
        for (float value : ProbeValues(kParamTable[i]))
        {
            ParamValues values = DefaultParamValues();
            values[i] = value;
            // The glow colour's parts only show with some saturation; the softness knee needs none.
            if (i == kGlowColorHue || i == kGlowColorBri)
                values[kGlowColorSat] = 1.0f;
            ExpectSameAsPlugin(values, Describe(i, value));
        }
    }
    std::cout << "largest difference in exp2/sin/cos/tan values: " << largestTranscendentalDifference << "\n";
}

TEST_F(IsfUniforms, EveryEdgeModeAndHueSector)
{
    for (float edgeMode = -1.0f; edgeMode <= 8.0f; edgeMode += 0.5f)
    {
        ParamValues values = DefaultParamValues();
        values[kFeather] = 0.4f;
        values[kEdgeMode] = edgeMode;
        ExpectSameAsPlugin(values, Describe(kEdgeMode, edgeMode));
    }
    for (float hue = 0.0f; hue <= 1.0f; hue += 1.0f / 24.0f)
    {
        ParamValues values = DefaultParamValues();
        values[kGlowColorHue] = hue;
        values[kGlowColorSat] = 0.8f;
        values[kGlowColorBri] = 0.9f;
        ExpectSameAsPlugin(values, Describe(kGlowColorHue, hue));
    }
}

TEST_F(IsfUniforms, RandomSettingsOfEveryParameterAtOnce)
{
    std::mt19937 random(20261214);
    for (int round = 0; round < 200; ++round)
    {
        ParamValues values{};
        std::string description = "round " + std::to_string(round) + ":";
        for (uint32_t i = 0; i < kParamCount; ++i)
        {
            const ParamDescriptor& p = kParamTable[i];
            // A quarter beyond each end, so clamping is exercised along with everything else.
            const float span = p.maxValue - p.minValue;
            std::uniform_real_distribution<float> pick(p.minValue - 0.25f * span, p.maxValue + 0.25f * span);
            values[i] = p.kind == ParamKind::Options ? std::round(pick(random) * p.options.size()) / 2.0f
                                                     : pick(random);
            description += " " + std::to_string(values[i]);
        }
        ExpectSameAsPlugin(values, description);
    }
}
