#include "EffectRunner.h"

#include "AnimationTime.h"
#include "ParamCatalog.h"
#include "ParamSettings.h"
#include "PngImage.h"
#include "ToolError.h"

#include <thread>

namespace lumivale::tool
{
EffectRunner::EffectRunner(const std::string& pluginPath)
{
    plugin = LoadInitialisedPlugin(pluginPath);
    std::string error;
    context = host::GlContext::Create(&error);
    if (context == nullptr)
        throw ToolError("no usable OpenGL 4.1 context: " + error);
    params = ReadParamCatalog(*plugin);

    if (const ParamInfo* animate = FindParam(params, "Animate"))
        animateIndex = static_cast<int>(animate->index);
    if (const ParamInfo* noise = FindParam(params, "Noise Amount"))
        noiseAmountIndex = static_cast<int>(noise->index);
}

EffectRunner::~EffectRunner()
{
    instance.reset(); // while the plug-in is initialised
    if (plugin != nullptr)
        plugin->Deinitialise();
}

void EffectRunner::EnsureInstance(uint32_t width, uint32_t height)
{
    if (instance == nullptr)
        instance = std::make_unique<EffectInstance>(*plugin);
    // On a new size the instance, and its phase, live on.
    const EffectInstance::Start start = instance->Ensure(width, height);
    if (start == EffectInstance::Start::Refused)
        throw ToolError("the plug-in could not start on this OpenGL context (" + context->Renderer() + ", " +
                        context->Version() + ")");
    if (start == EffectInstance::Start::Made)
    {
        lastFrameEnd = std::chrono::steady_clock::now();
        phase = 0.0;
    }
}

std::vector<ParamInfo> EffectRunner::ParamsWithVisibility()
{
    EnsureInstance(16, 16);
    std::vector<ParamInfo> withVisibility = params;
    ReadVisibilityByShape(*plugin, instance->Id(), withVisibility);
    return withVisibility;
}

float EffectRunner::DriveAnimation(const std::vector<float>& values, double seconds)
{
    if (animateIndex < 0)
        return 0.0f;
    // The phase only shows through the wobble; without one, keep it where it is and never wait.
    const bool wobble = noiseAmountIndex >= 0 && values[static_cast<size_t>(noiseAmountIndex)] > 0.0f;
    const double target = PhaseAt(values[static_cast<size_t>(animateIndex)], seconds);
    if (!wobble || target == phase)
        return 0.0f;
    std::this_thread::sleep_until(lastFrameEnd + std::chrono::duration<double>(kPauseSeconds));
    const float animate = AnimateForStep(phase, target);
    phase = PhaseAfterStep(phase, animate);
    return animate;
}

std::vector<uint8_t> EffectRunner::Render(const std::vector<uint8_t>& input, uint32_t inputWidth,
                                          uint32_t inputHeight, uint32_t width, uint32_t height,
                                          const std::vector<float>& values, double seconds)
{
    EnsureInstance(width, height);

    // GL wants the bottom row first.
    host::RgbaImage upload{inputWidth, inputHeight, input};
    host::FlipRows(upload);
    host::InputTexture texture =
        host::InputTexture::Create(inputWidth, inputHeight, inputWidth, inputHeight, upload.pixels.data());

    for (size_t i = 0; i < values.size() && i < params.size(); ++i)
        if (static_cast<int>(i) != animateIndex)
            plugin->SetParameter(instance->Id(), static_cast<uint32_t>(i), values[i]);
    if (animateIndex >= 0)
        plugin->SetParameter(instance->Id(), static_cast<uint32_t>(animateIndex),
                             DriveAnimation(values, seconds));

    const bool drawn = instance->Draw(texture.Struct());
    lastFrameEnd = std::chrono::steady_clock::now();
    if (!drawn)
        throw ToolError("the plug-in refused to draw a " + std::to_string(inputWidth) + "x" +
                        std::to_string(inputHeight) + " frame");

    host::RgbaImage result{width, height, instance->Output().ReadRgba8()};
    host::FlipRows(result);
    return std::move(result.pixels);
}
} // namespace lumivale::tool
