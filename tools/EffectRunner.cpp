#include "EffectRunner.h"

#include "AnimationTime.h"
#include "ParamCatalog.h"
#include "RgbaImage.h"
#include "ToolError.h"

namespace lumivale::tool
{
EffectRunner::EffectRunner(const std::string& pluginPath)
{
    std::string error;
    std::unique_ptr<host::PluginSession> opened = host::PluginSession::Open(pluginPath, &error);
    if (opened == nullptr)
        throw ToolError(error);
    context = host::GlContext::Create(&error);
    if (context == nullptr)
        throw ToolError("no usable OpenGL 4.1 context: " + error);
    session = std::move(opened);

    if (const host::ParamInfo* animate = session->Animate())
        animateIndex = static_cast<int>(animate->index);
    if (const host::ParamInfo* noise = host::ParamNamed(session->Params(), "Noise Amount"))
        noiseAmountIndex = static_cast<int>(noise->index);
}

EffectRunner::~EffectRunner() = default;

void EffectRunner::EnsureInstance(uint32_t width, uint32_t height)
{
    // On a new size the instance, and its phase, live on.
    if (session->EnsureInstance(width, height) == host::PluginInstance::Start::Refused)
        throw ToolError("the plug-in could not start on this OpenGL context (" + context->Renderer() + ", " +
                        context->Version() + ")");
}

std::vector<host::ParamInfo> EffectRunner::ParamsWithVisibility()
{
    EnsureInstance(16, 16);
    std::vector<host::ParamInfo> withVisibility = session->Params();
    host::ReadVisibilityByShape(session->Plugin(), session->Instance().Id(), withVisibility);
    return withVisibility;
}

float EffectRunner::AnimateFor(const std::vector<float>& values, double seconds)
{
    // The phase only shows through the wobble; without one, keep it where it is and never wait.
    const bool wobble = noiseAmountIndex >= 0 && values[static_cast<size_t>(noiseAmountIndex)] > 0.0f;
    if (!wobble)
        return 0.0f;
    return session->Phase().AnimateToReach(host::PhaseAt(values[static_cast<size_t>(animateIndex)], seconds));
}

std::vector<uint8_t> EffectRunner::Render(const std::vector<uint8_t>& input, uint32_t inputWidth,
                                          uint32_t inputHeight, uint32_t width, uint32_t height,
                                          const std::vector<float>& values, double seconds)
{
    EnsureInstance(width, height);
    host::PluginInstance& instance = session->Instance();

    // GL wants the bottom row first.
    host::RgbaImage upload{inputWidth, inputHeight, input};
    host::FlipRows(upload);
    host::InputTexture texture =
        host::InputTexture::Create(inputWidth, inputHeight, inputWidth, inputHeight, upload.pixels.data());

    const size_t count = session->Params().size();
    for (size_t i = 0; i < values.size() && i < count; ++i)
        if (static_cast<int>(i) != animateIndex)
            session->Plugin().SetParameter(instance.Id(), static_cast<uint32_t>(i), values[i]);
    float animate = 0.0f;
    if (animateIndex >= 0)
    {
        animate = AnimateFor(values, seconds);
        session->Plugin().SetParameter(instance.Id(), static_cast<uint32_t>(animateIndex), animate);
    }

    const bool drawn = instance.Draw(texture.Struct());
    session->Phase().FollowFrame(animate);
    if (!drawn)
        throw ToolError("the plug-in refused to draw a " + std::to_string(inputWidth) + "x" +
                        std::to_string(inputHeight) + " frame");

    host::RgbaImage result{width, height, instance.Output().ReadRgba8()};
    host::FlipRows(result);
    return std::move(result.pixels);
}
} // namespace lumivale::tool
