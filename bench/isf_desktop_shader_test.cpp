// The ISF rows of bench/gpu-cost.sh: the desktop-host conversion of a filter, the reading of its
// header and the specialisation of its picture pass. A change of the filter that breaks them must
// fail here, in CI, rather than on a manual run on the GPU drivers.
#include "IsfDesktopShader.h"
#include "IsfDocument.h"
#include "IsfPassSpecialisation.h"
#include "JsonValue.h"
#include "MaskSpecialisation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace lumivale::bench;

namespace
{
IsfDocument Document(const std::string& inputs, const std::string& glsl, const std::string& passes = "[]")
{
    return ParseIsfDocument("/*{\"ISFVSN\": \"2\", \"INPUTS\": [" + inputs + "], \"PASSES\": " + passes +
                            "}*/\n" + glsl);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(IsfDesktopShader, EachVersionGetsItsDialect)
{
    const struct
    {
        int version;
        const char* versionLine;
        bool modern; // precision, an out for gl_FragColor, in/out varyings, texture()
    } cases[] = {
        {110, "#version 110\n", false}, {330, "#version 330\n", true}, {400, "#version 400\n", true}};
    const IsfDocument document =
        Document(R"({"NAME": "image", "TYPE": "image"})",
                 "void main() { gl_FragColor = IMG_NORM_PIXEL(image, isf_FragNormCoord); }\n");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        const DesktopShaders shaders = ConvertForDesktopHost(document, c.version);
        EXPECT_EQ(shaders.fragment.rfind(c.versionLine, 0), 0u);
        EXPECT_EQ(shaders.vertex.rfind(c.versionLine, 0), 0u);
        EXPECT_EQ(Contains(shaders.fragment, "precision highp float;"), c.modern);
        EXPECT_EQ(Contains(shaders.fragment, "#define gl_FragColor isf_FragColor\nout vec4 gl_FragColor;"),
                  c.modern);
        EXPECT_EQ(Contains(shaders.fragment, "\nin vec2 isf_FragNormCoord;"), c.modern);
        EXPECT_EQ(Contains(shaders.vertex, "\nout vec2 isf_FragNormCoord;"), c.modern);
        EXPECT_EQ(Contains(shaders.fragment, "\nvarying vec2 isf_FragNormCoord;"), !c.modern);
        EXPECT_EQ(Contains(shaders.vertex, "\nvarying vec2 isf_FragNormCoord;"), !c.modern);
        EXPECT_EQ(Contains(shaders.vertex, "attribute vec4 VERTEXDATA;"), !c.modern);
        EXPECT_EQ(Contains(shaders.fragment, " texture(image, "), c.modern);
        EXPECT_EQ(Contains(shaders.fragment, " texture2D(image, "), !c.modern);
    }
}

TEST(IsfDesktopShader, DeclaresBuiltInsInputsAndTargetsInBothStages)
{
    const IsfDocument document = Document(
        R"({"NAME": "amount", "TYPE": "float"}, {"NAME": "mode", "TYPE": "long"}, {"NAME": "on", "TYPE": "bool"},
           {"NAME": "tap", "TYPE": "event"}, {"NAME": "tint", "TYPE": "color"}, {"NAME": "spot", "TYPE": "point2D"},
           {"NAME": "picture", "TYPE": "image"})",
        "void main() { gl_FragColor = vec4(0.0); }\n",
        R"([{"TARGET": "scratch"}, {"TARGET": "memory", "PERSISTENT": true}, {}])");
    const char* const declarations[] = {
        "uniform int PASSINDEX;",
        "uniform vec2 RENDERSIZE;",
        "uniform float TIME;",
        "uniform float TIMEDELTA;",
        "uniform vec4 DATE;",
        "uniform int FRAMEINDEX;",
        "uniform float amount;",
        "uniform int mode;",
        "uniform bool on;",
        "uniform bool tap;",
        "uniform vec4 tint;",
        "uniform vec2 spot;",
        "uniform sampler2D picture;",
        "uniform vec4 _picture_imgRect;",
        "uniform vec2 _picture_imgSize;",
        "uniform bool _picture_flip;",
        "uniform sampler2D memory;",
        "uniform bool _memory_flip;",
        "uniform sampler2D scratch;",
        "uniform vec4 _scratch_imgRect;",
        "uniform vec2 _scratch_imgSize;",
    };
    const DesktopShaders shaders = ConvertForDesktopHost(document, 330);
    for (const char* declaration : declarations)
    {
        SCOPED_TRACE(declaration);
        EXPECT_TRUE(Contains(shaders.fragment, std::string("\n") + declaration + "\n"));
        EXPECT_TRUE(Contains(shaders.vertex, std::string("\n") + declaration + "\n"));
    }
    // Persistent targets come before the others, whatever the order of the passes.
    EXPECT_LT(shaders.fragment.find("sampler2D memory;"), shaders.fragment.find("sampler2D scratch;"));
}

TEST(IsfDesktopShader, ExpandsTheImageMacros)
{
    const struct
    {
        const char* glsl;
        const char* expanded;
    } cases[] = {
        {"IMG_NORM_PIXEL(inputImage, vec2(a, b))", "isf_sampleByNorm(inputImage, _inputImage_imgRect, "
                                                   "_inputImage_imgSize, _inputImage_flip, vec2(a, b))"},
        {"IMG_PIXEL( img ,p , 1.0)", "isf_sampleByPixel(img, _img_imgRect, _img_imgSize, _img_flip, p, 1.0)"},
        {"IMG_SIZE(img).x", "(_img_imgSize.xy).x"},
        {"IMG_NORM_PIXEL(a, IMG_SIZE(b) / 2.0)",
         "isf_sampleByNorm(a, _a_imgRect, _a_imgSize, _a_flip, (_b_imgSize.xy) / 2.0)"},
        {"IMG_THIS_PIXEL(img)", "texture(img, _img_texCoord)"},
        {"IMG_THIS_NORM_PIXEL(img)", "texture(img, _img_normTexCoord)"},
        {"MY_IMG_SIZE(img) + IMG_SIZE_OF(img)", "MY_IMG_SIZE(img) + IMG_SIZE_OF(img)"},
        {"vv_FragNormCoord", "isf_FragNormCoord"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.glsl);
        const std::string body = std::string("vec4 f() { return vec4(") + c.glsl + "); }\n";
        const std::string fragment = ConvertForDesktopHost(Document("", body), 400).fragment;
        EXPECT_TRUE(Contains(fragment, std::string("return vec4(") + c.expanded + ");")) << fragment;
    }
}

TEST(IsfDesktopShader, AddsOnlyTheSamplingFunctionsAndVaryingsUsed)
{
    const auto convert = [](const std::string& body)
    { return ConvertForDesktopHost(Document("", "vec4 f() { return " + body + "; }\n"), 330); };
    const DesktopShaders plain = convert("vec4(IMG_SIZE(a), 0.0, 0.0)");
    EXPECT_FALSE(Contains(plain.fragment, "vec4 isf_sampleByPixel("));
    const DesktopShaders unbiased = convert("IMG_PIXEL(a, p)");
    EXPECT_TRUE(Contains(unbiased.fragment, "vec2 pixel)\n"));
    EXPECT_FALSE(Contains(unbiased.fragment, "float bias)"));
    const DesktopShaders biased = convert("IMG_NORM_PIXEL(a, p, 2.0)");
    EXPECT_TRUE(Contains(biased.fragment, "vec2 coord, float bias)\n"));
    EXPECT_FALSE(Contains(biased.fragment, "vec2 coord)\n"));
    const DesktopShaders thisPixel = convert("IMG_THIS_PIXEL(a) + IMG_THIS_PIXEL(a)");
    EXPECT_TRUE(Contains(thisPixel.fragment, "\nin vec2 _a_texCoord;\n"));
    EXPECT_TRUE(Contains(thisPixel.vertex, "\nout vec2 _a_texCoord;\n"));
    EXPECT_TRUE(Contains(thisPixel.vertex, "    _a_texCoord = _a_flip ? "));
    EXPECT_EQ(thisPixel.fragment.find("_a_texCoord;"), thisPixel.fragment.rfind("_a_texCoord;"));
}

TEST(IsfDesktopShader, RefusesWhatItCannotConvert)
{
    const char* const bodies[] = {"IMG_SIZE(a, b)",       "IMG_NORM_PIXEL(a)", "IMG_PIXEL(a, b, c, d)",
                                  "IMG_THIS_PIXEL(a, b)", "IMG_PIXEL(a, b",    "IMG_SIZE;"};
    for (const char* body : bodies)
    {
        SCOPED_TRACE(body);
        EXPECT_THROW(ConvertForDesktopHost(Document("", body), 400), std::invalid_argument);
    }
    for (int version : {100, 120, 300, 450})
        EXPECT_THROW(ConvertForDesktopHost(Document("", ""), version), std::invalid_argument);
}

TEST(IsfDocument, ReadsInputsPassesAndTheGlslAfterTheHeader)
{
    const IsfDocument document =
        ParseIsfDocument("/*{\n\"INPUTS\": [{\"NAME\": \"gain\", \"TYPE\": \"float\", \"DEFAULT\": 0.25},\n"
                         "{\"NAME\": \"on\", \"TYPE\": \"bool\", \"DEFAULT\": true},\n"
                         "{\"NAME\": \"tint\", \"TYPE\": \"color\", \"DEFAULT\": [1, 0.5, 0, 1]}],\n"
                         "\"PASSES\": [{\"TARGET\": \"a\", \"PERSISTENT\": \"true\"}, {\"TARGET\": \"b\"}, "
                         "{\"TARGET\": \"a\"}, {}]\n"
                         "}*/ trailing words\nvoid main() {}\n");
    ASSERT_EQ(document.inputs.size(), 3u);
    EXPECT_EQ(document.inputs[0].defaults, std::vector<double>({0.25}));
    EXPECT_EQ(document.inputs[1].defaults, std::vector<double>({1.0}));
    EXPECT_EQ(document.inputs[2].defaults, std::vector<double>({1.0, 0.5, 0.0, 1.0}));
    EXPECT_EQ(document.passCount, 4);
    EXPECT_EQ(document.persistentTargets, std::vector<std::string>({"a"}));
    EXPECT_EQ(document.temporaryTargets, std::vector<std::string>({"b"}));
    EXPECT_EQ(document.glsl, "void main() {}\n");
}

TEST(IsfDocument, RefusesAMissingOrBrokenHeaderAndUnconvertedInputs)
{
    const char* const files[] = {
        "void main() {}",
        "/*{\"INPUTS\": [}*/\nvoid main() {}",
        "/*{\"INPUTS\": [{\"NAME\": \"sound\", \"TYPE\": \"audio\"}]}*/\n",
        "/*{\"INPUTS\": [{\"TYPE\": \"float\"}]}*/\n",
    };
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        EXPECT_THROW(ParseIsfDocument(file), std::invalid_argument);
    }
}

TEST(JsonValue, ReadsValuesAndRefusesBrokenText)
{
    const JsonValue value = ParseJson(R"( {"a": [1, -2.5e1, true, null], "b\"\u0041\n": {"c": "x\/y"}} )");
    ASSERT_EQ(value.kind, JsonValue::Kind::Object);
    const JsonValue* a = value.Find("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 4u);
    EXPECT_EQ(a->items[1].number, -25.0);
    EXPECT_TRUE(a->items[2].boolean);
    EXPECT_EQ(a->items[3].kind, JsonValue::Kind::Null);
    const JsonValue* b = value.Find("b\"A\n");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Find("c")->text, "x/y");
    EXPECT_EQ(value.Find("c"), nullptr);
    for (const char* broken : {"", "{", "[1,]", "{\"a\" 1}", "\"open", "[1] 2", "{1: 2}", "tru"})
    {
        SCOPED_TRACE(broken);
        EXPECT_THROW(ParseJson(broken), std::invalid_argument);
    }
}

TEST(IsfPassSpecialisation, FixesPassIndex)
{
    EXPECT_EQ(FixPassIndex("uniform int\tPASSINDEX ;\nif (PASSINDEX == 4)", 4),
              "const int PASSINDEX = 4;\nif (PASSINDEX == 4)");
    EXPECT_THROW(FixPassIndex("uniform int PASSINDEXES;", 1), std::invalid_argument);
    EXPECT_THROW(FixPassIndex("uniform int PASSINDEX;\nuniform int PASSINDEX;", 1), std::invalid_argument);
}

TEST(IsfPassSpecialisation, MakesGlobalsConstantsAndDropsTheirAssignments)
{
    const std::string source = "int Shape;      // 0 rectangle\n"
                               "float GlowSize;\n"
                               "int ShapeCount;\n"
                               "void f()\n"
                               "{\n"
                               "    Shape = pick(1, 2);\n"
                               "    GlowSize += 0.5; // wider\n"
                               "    ShapeCount = Shape;\n"
                               "    if (Shape == 0 && GlowSize >= 0.0)\n"
                               "        x = Shape;\n"
                               "    return Shape;\n"
                               "}\n";
    EXPECT_EQ(FixGlobals(source, {{"Shape", "0"}, {"GlowSize", "0.0"}}),
              "const int Shape = 0;      // 0 rectangle\n"
              "const float GlowSize = 0.0;\n"
              "int ShapeCount;\n"
              "void f()\n"
              "{\n"
              "    ShapeCount = Shape;\n"
              "    if (Shape == 0 && GlowSize >= 0.0)\n"
              "        x = Shape;\n"
              "    return Shape;\n"
              "}\n");
}

TEST(IsfPassSpecialisation, RefusesGlobalsItCannotFixSafely)
{
    const struct
    {
        const char* source;
        const char* why;
    } cases[] = {
        {"int Curve;\n", "not declared"},
        {"int Shape;\nint Shape;\n", "declared twice"},
        {"uniform int Shape;\n", "a uniform, not a global of the filter"},
        {"int Shape;\nvoid f() {\n    Shape = a +\n        b;\n}\n", "an assignment over two lines"},
        {"int Shape;\nvoid f() {\n    Shape = 1; Curve = 2;\n}\n", "two statements on the line"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(FixGlobals(c.source, {{"Shape", "0"}}), std::invalid_argument);
    }
}

TEST(IsfPassSpecialisation, TheShippedFilterConvertsAndSpecialises)
{
    std::ifstream file(LUMIVALE_ISF_FILTER);
    ASSERT_TRUE(file.good()) << LUMIVALE_ISF_FILTER;
    std::ostringstream text;
    text << file.rdbuf();
    const IsfDocument filter = ParseIsfDocument(text.str());
    const MaskVariant& variant = MaskVariants().front();
    ASSERT_EQ(variant.name, "default");
    for (int version : {110, 330, 400})
    {
        SCOPED_TRACE(version);
        const DesktopShaders shaders = ConvertForDesktopHost(filter, version);
        EXPECT_NO_THROW(FixGlobals(FixPassIndex(shaders.fragment, filter.passCount - 1), variant.constants));
    }
}
