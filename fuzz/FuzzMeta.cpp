// fuzz_plugmain_meta: plugMain without any GL context. Metadata, parameters and instance look-ups
// are exercised; every instantiation must fail cleanly. Its own executable because GLEW's failed
// start-up is remembered for the whole process.
#include "InputStructs.h"
#include "PlugMainDriver.h"

namespace
{
class NoContext final : public fuzz::FrameEnvironment
{
public:
    bool HasContext() const override { return false; }
    ffgl::FFGLTextureStruct Texture(FuzzedDataProvider& in) override
    {
        ffgl::FFGLTextureStruct texture{};
        texture.Width = fuzz::VisibleSize(in);
        texture.Height = fuzz::VisibleSize(in);
        texture.HardwareWidth = fuzz::HardwareSize(in, texture.Width);
        texture.HardwareHeight = fuzz::HardwareSize(in, texture.Height);
        texture.Handle = fuzz::InterestingWord(in);
        return texture;
    }
    uint32_t HostFbo(FuzzedDataProvider& in) override { return fuzz::InterestingWord(in); }
    void BeforeFrame(FuzzedDataProvider&) override {}
    void AfterFrame(ffgl::FFResult) override {}
    void EndInput() override {}
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::CheckNoTextParameters();
    fuzz::ReportCountsAtExit("fuzz_plugmain_meta");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NoContext environment;
    fuzz::RunInput(data, size, environment);
    return 0;
}
