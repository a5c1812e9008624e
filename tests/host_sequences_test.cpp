// The two call sequences observed in real hosts, replayed end to end through plugMain: a small
// command-line host, and a VJ application with its unusual order and GL state.
#include "GlTextures.h"
#include "LogRecorder.h"
#include "PluginFixture.h"
#include "ScopedGlObject.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace lumivale;
using namespace lumivale::host;
using namespace ffgl;

namespace
{
constexpr uint32_t kWidth = 32, kHeight = 24;

std::vector<uint8_t> OpaquePicture()
{
    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = static_cast<uint8_t>(i % 251);
        pixels[i + 1] = 150;
        pixels[i + 2] = 200;
        pixels[i + 3] = 255;
    }
    return pixels;
}

class HostSequences : public test::PluginFixture
{
protected:
    void SetUp() override
    {
        test::PluginFixture::SetUp();
        host->Deinitialise(); // both hosts start from a freshly loaded library
        LogRecorder::Clear();
    }
    void TearDown() override
    {
        test::PluginFixture::TearDown();
        host->Library().SetLogCallback(nullptr);
    }
};
} // namespace

TEST_F(HostSequences, CommandLineHost)
{
    host->Library().SetLogCallback(LogRecorder::Callback());
    ASSERT_TRUE(host->Initialise().Succeeded());
    ASSERT_NE(host->GetInfo().PointerTo<PluginInfoStruct>(), nullptr);
    ASSERT_NE(host->GetExtendedInfo().PointerTo<PluginExtendedInfoStruct>(), nullptr);
    EXPECT_EQ(host->GetPluginCaps(FF_CAP_SETTIME).UInt(), 1u);
    EXPECT_EQ(host->GetPluginCaps(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION).UInt(), 0u);
    EXPECT_EQ(host->GetPluginCaps(FF_CAP_MINIMUM_INPUT_FRAMES).UInt(), 1u);
    EXPECT_EQ(host->GetPluginCaps(FF_CAP_MAXIMUM_INPUT_FRAMES).UInt(), 1u);
    const uint32_t count = host->GetNumParameters().UInt();
    ASSERT_EQ(count, 34u);
    for (uint32_t i = 0; i < count; ++i)
    {
        EXPECT_FALSE(host->GetParameterName(i).text.empty());
        const uint32_t type = host->GetParameterType(i).UInt();
        EXPECT_FALSE(std::isnan(host->GetParameterDefault(i).Float()));
        EXPECT_TRUE(host->GetRange(i).result.Succeeded());
        EXPECT_TRUE(host->GetParameterGroup(i).result.Succeeded());
        if (type == FF_TYPE_OPTION)
        {
            for (uint32_t j = 0; j < host->GetNumParameterElements(nullptr, i).UInt(); ++j)
                EXPECT_FALSE(host->GetParameterElementName(nullptr, i, j).text.empty());
        }
    }

    RenderTarget target = RenderTarget::Create(kWidth, kHeight);
    const std::vector<uint8_t> picture = OpaquePicture();
    InputTexture input = InputTexture::Create(kWidth, kHeight, kWidth, kHeight, picture.data());
    const FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    void* instance = host->InstantiateGL(&viewport);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(host->SetParameter(instance, 1, 0.25f).Succeeded()); // only what the user changed

    FFGLTextureStruct texture = input.Struct();
    FFGLTextureStruct* inputs[] = {&texture};
    for (int frame = 0; frame < 3; ++frame)
    {
        target.Bind();
        target.Clear(0, 0, 0, 0);
        EXPECT_TRUE(host->SetTime(instance, frame / 30.0).Succeeded());
        ProcessOpenGLStruct process{1, inputs, target.Framebuffer()};
        ASSERT_TRUE(host->ProcessOpenGL(instance, &process).Succeeded());
    }
    const std::vector<uint8_t> out = target.ReadRgba8();
    const size_t centre = ((kHeight / 2) * kWidth + kWidth / 2) * 4;
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + centre, out.begin() + centre + 4),
              std::vector<uint8_t>(picture.begin() + centre, picture.begin() + centre + 4));
    EXPECT_EQ(out[3], 0) << "the feathered corner is transparent";

    EXPECT_TRUE(host->DeinstantiateGL(instance).Succeeded());
    EXPECT_TRUE(host->Deinitialise(nullptr).Succeeded());
    EXPECT_EQ(LogRecorder::Messages().size(), 2u); // prototype and instance
}

TEST_F(HostSequences, VjApplication)
{
    // Metadata with a null instance and no initialise.
    ASSERT_NE(host->GetInfo().PointerTo<PluginInfoStruct>(), nullptr);
    ASSERT_NE(host->GetExtendedInfo().PointerTo<PluginExtendedInfoStruct>(), nullptr);
    const uint32_t count = host->GetNumParameters().UInt();
    ASSERT_EQ(count, 34u);
    std::vector<RangeStruct> ranges(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        EXPECT_FALSE(host->GetParameterName(i).text.empty());
        host->GetParameterType(i);
        host->GetParameterDefault(i);
        ranges[i] = host->GetRange(i).range;
        EXPECT_NE(host->GetParameterVisibility(nullptr, i).UInt(), FF_FAIL);
    }
    host->GetPluginShortName();
    // Host info and sample rate (as float bits) sent with a null instance: refused, harmlessly.
    EXPECT_TRUE(host->SetHostInfo(nullptr, "VJ", "7.0").Failed());
    float rate = 44100.0f;
    uint32_t rateBits;
    std::memcpy(&rateBits, &rate, sizeof rateBits);
    EXPECT_TRUE(host->SetSampleRate(nullptr, rateBits).Failed());

    RenderTarget target = RenderTarget::Create(kWidth, kHeight);
    const std::vector<uint8_t> picture = OpaquePicture();
    InputTexture input = InputTexture::Create(kWidth, kHeight, kWidth, kHeight, picture.data());

    // The host's own GL objects stay bound around our calls; a GL error is left pending.
    const auto hostVao = ScopedGlObject<ffglex::GLVertexArray>::Create();
    const auto hostBuffer = ScopedGlObject<ffglex::GLBuffer>::Create();
    const auto hostElements = ScopedGlObject<ffglex::GLBuffer>::Create();
    glGetError();
    glEnable(0xFFFF); // GL_INVALID_FRAMEBUFFER-style noise the host forgot to clear
    const FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    void* instance = host->InstantiateGL(&viewport);
    ASSERT_NE(instance, nullptr);
    // Initialise again, with the new instance's id and the viewport pointer as input.
    EXPECT_TRUE(host->Raw(FF_INITIALISE_V2, PointerInput(&viewport), instance).Succeeded());

    FFGLTextureStruct texture = input.Struct();
    FFGLTextureStruct* inputs[] = {&texture};
    for (int frame = 0; frame < 3; ++frame)
    {
        for (uint32_t i = 0; i < count; ++i) // every parameter, every frame, clamped to its range
        {
            float value = host->GetParameter(instance, i).Float();
            value = std::min(std::max(value, ranges[i].min), ranges[i].max);
            ASSERT_TRUE(host->SetParameter(instance, i, value).Succeeded());
        }
        target.Bind();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        target.Clear(0, 0, 0, 0);
        glBindVertexArray(hostVao.Name());
        glBindBuffer(GL_ARRAY_BUFFER, hostBuffer.Name());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hostElements.Name());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glEnable(0xFFFF); // pending GL_INVALID_ENUM before every process
        ProcessOpenGLStruct process{1, inputs, target.Framebuffer()};
        ASSERT_TRUE(host->ProcessOpenGL(instance, &process).Succeeded());
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    glGetError();
    // Opaque input through the neutral defaults, blended over transparent: the input itself.
    EXPECT_EQ(target.ReadRgba8(), picture);

    // De-initialise first (the prototype goes while the instance lives), then de-instantiate.
    EXPECT_TRUE(host->Deinitialise(instance).Succeeded());
    EXPECT_TRUE(host->SetParameter(instance, 0, 1.0f).Succeeded()) << "the instance still works";
    EXPECT_TRUE(host->DeinstantiateGL(instance).Succeeded());
}
