// What the effect asks of the GL over many frames, seen from the host: detection draws only while
// "Fit To Content" is on (counted with a primitives query), switching it back on measures the input
// of that very frame, and long runs and many instance lifetimes leave no GL object behind.
#include "FrameScene.h"
#include "LiveGlObjects.h"
#include "MaskReference.h"
#include "PluginFixture.h"

#include <algorithm>

using namespace lumivale;
using namespace lumivale::host;
using namespace lumivale::test;

namespace
{
constexpr uint32_t kW = 64, kH = 48;
// Two triangles for the mask quad; each of the three detection passes draws the same quad.
constexpr GLuint kMaskPrimitives = 2, kWithDetectionPrimitives = 8;

class GlTraffic : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        target = RenderTarget::Create(kW, kH);
        query = ffglex::GLQuery::Create();
    }
    void TearDown() override
    {
        query.Delete();
        PluginFixture::TearDown();
    }

    // One frame as in DrawFrame, with the primitives generated inside ProcessOpenGL counted.
    Picture Frame(void* instance, const ffgl::FFGLTextureStruct& input, GLuint* primitives)
    {
        target.Bind();
        glDisable(GL_BLEND);
        target.Clear(0.2f, 0.4f, 0.6f, 0.8f);
        ffgl::FFGLTextureStruct texture = input;
        ffgl::FFGLTextureStruct* inputs[] = {&texture};
        ffgl::ProcessOpenGLStruct frame{1, inputs, target.Framebuffer()};
        glBeginQuery(GL_PRIMITIVES_GENERATED, query.Name());
        EXPECT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded());
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glGetQueryObjectuiv(query.Name(), GL_QUERY_RESULT, primitives);
        return Picture{kW, kH, target.ReadRgba8()};
    }

    RenderTarget target;
    ffglex::GLQuery query;
};

// Replaces the picture of a host texture in place: the same handle, new content, as a host's
// video texture changes between frames.
void Upload(const InputTexture& texture, const Picture& picture)
{
    glBindTexture(GL_TEXTURE_2D, texture.Handle());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    picture.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The predicted picture of a "Feather" 0.5, linear, all-sides mask measured from the given rectangle.
ExpectedPicture FeatheredFrom(const Picture& input, double loX, double loY, double sizeX, double sizeY)
{
    MaskModel model = MaskModel::WholePicture(kW, kH);
    model.loX = loX;
    model.loY = loY;
    model.sizeX = sizeX;
    model.sizeY = sizeY;
    model.curve = 0;
    for (double& f : model.feather)
        f = 0.5;
    return PredictPicture(model, input); // +-1 code in the ramp, exact elsewhere
}

} // namespace

TEST_F(GlTraffic, DetectionDrawsOnlyWhileFitToContentIsOn)
{
    const Picture picture = BlockPicture(kW, kH, 10, 8, 29, 31);
    const InputTexture input = MakeInput(picture);
    void* instance = Instantiate(kW, kH);
    SetParameters(*host, instance, {{kFeather, 0.5f}});
    for (const bool fit : {true, false, false, true, true, false})
    {
        SCOPED_TRACE(fit ? "fit on" : "fit off");
        SetParameters(*host, instance, {{kFitToContent, fit ? 1.0f : 0.0f}});
        GLuint primitives = 0;
        Frame(instance, input.Struct(), &primitives);
        EXPECT_EQ(primitives, fit ? kWithDetectionPrimitives : kMaskPrimitives);
    }
}

TEST_F(GlTraffic, SwitchingFitBackOnMeasuresTheBlockWhereItIsNow)
{
    // The block moves (same texture, new content) while "Fit To Content" is off; the first frame with
    // it on again must measure the block where it is, not where it was when last measured.
    const Picture before = BlockPicture(kW, kH, 10, 8, 29, 31);
    const Picture moved = BlockPicture(kW, kH, 34, 14, 57, 41);
    const InputTexture input = MakeInput(before);
    void* instance = Instantiate(kW, kH);
    SetParameters(*host, instance, {{kFeather, 0.5f}, {kCurve, 0}, {kFitToContent, 1}});
    GLuint primitives = 0;

    EXPECT_TRUE(PictureMatches("1_fit_on", Frame(instance, input.Struct(), &primitives),
                               FeatheredFrom(before, 10, 8, 20, 24)));
    EXPECT_EQ(primitives, kWithDetectionPrimitives);

    Upload(input, moved);
    SetParameters(*host, instance, {{kFitToContent, 0}});
    EXPECT_TRUE(PictureMatches("2_moved_fit_off", Frame(instance, input.Struct(), &primitives),
                               FeatheredFrom(moved, 0, 0, kW, kH)));
    EXPECT_EQ(primitives, kMaskPrimitives);

    SetParameters(*host, instance, {{kFitToContent, 1}});
    EXPECT_TRUE(PictureMatches("3_fit_on_again", Frame(instance, input.Struct(), &primitives),
                               FeatheredFrom(moved, 34, 14, 24, 28)));
    EXPECT_EQ(primitives, kWithDetectionPrimitives);
}

TEST_F(GlTraffic, ManyFramesAndInstancesLeaveNoGlObjectBehind)
{
    // The host's own objects exist before the first count and until after the last.
    const InputTexture large = MakeInput(BlockPicture(kW, kH, 10, 8, 29, 31));
    const InputTexture small = MakeInput(VariedPicture(40, 30));
    GLuint largestSeen = 0;
    const LiveObjects baseline = CountLiveObjects(&largestSeen);

    // While an instance lives, after a frame with detection, the scan must see its objects: the four
    // programs with two shaders each, the quad's vertex array and buffer, the detection framebuffer
    // (bound once by now) and three textures (bounds and the two profiles). A scan that saw nothing
    // would prove nothing below.
    void* instance = Instantiate(kW, kH);
    GLuint primitives = 0;
    Frame(instance, large.Struct(), &primitives);
    const LiveObjects alive = CountLiveObjects(&largestSeen);
    EXPECT_EQ(alive.programs, baseline.programs + 4);
    EXPECT_EQ(alive.shaders, baseline.shaders + 8);
    EXPECT_EQ(alive.vertexArrays, baseline.vertexArrays + 1);
    EXPECT_EQ(alive.buffers, baseline.buffers + 1);
    EXPECT_EQ(alive.framebuffers, baseline.framebuffers + 1);
    EXPECT_EQ(alive.textures, baseline.textures + 3);

    // 1000 frames, switching "Fit To Content" every frame and the input size every 100 frames, so the
    // profile textures are made again and again.
    const ffgl::FFGLTextureStruct largeStruct = large.Struct(), smallStruct = small.Struct();
    for (int i = 0; i < 1000; ++i)
    {
        SetParameters(*host, instance, {{kFitToContent, i % 2 == 0 ? 1.0f : 0.0f}});
        ffgl::FFGLTextureStruct texture = (i / 100) % 2 == 0 ? largeStruct : smallStruct;
        ffgl::FFGLTextureStruct* inputs[] = {&texture};
        ffgl::ProcessOpenGLStruct frame{1, inputs, target.Framebuffer()};
        target.Bind();
        ASSERT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded()) << "frame " << i;
    }
    const LiveObjects afterFrames = CountLiveObjects(&largestSeen);
    EXPECT_EQ(afterFrames.textures, alive.textures) << "frames must not pile up textures";
    Deinstantiate(instance);

    // 100 lifetimes, each with one detecting frame so that every kind of object exists when it ends.
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        void* again = Instantiate(kW, kH);
        ASSERT_NE(again, nullptr) << "cycle " << cycle;
        Frame(again, (cycle % 2 == 0 ? large : small).Struct(), &primitives);
        if (cycle % 25 == 0)
            CountLiveObjects(&largestSeen); // follows the names up, however the driver hands them out
        Deinstantiate(again);
    }
    glFinish();
    ExpectSameCounts(baseline, CountLiveObjects(&largestSeen));
}
