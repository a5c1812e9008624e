#include "LiveEffect.h"

#include "AnimationTime.h"
#include "ParamCatalog.h"
#include "ParamSettings.h"

namespace lumivale::tool::preview
{
LiveEffect::LiveEffect(const std::string& pluginPath)
{
    plugin = LoadInitialisedPlugin(pluginPath);
    instance = std::make_unique<EffectInstance>(*plugin);
    params = ReadParamCatalog(*plugin);
    for (const ParamInfo& param : params)
    {
        values.push_back(param.defaultValue);
        visible.push_back(plugin->GetParameterVisibility(nullptr, param.index).UInt() != 0);
    }
    if (const ParamInfo* animate = FindParam(params, "Animate"))
        animateIndex = static_cast<int>(animate->index);
}

LiveEffect::~LiveEffect()
{
    instance.reset(); // while the plug-in is initialised
    plugin->Deinitialise();
}

void LiveEffect::Set(uint32_t index, float value)
{
    if (index >= values.size())
        return;
    values[index] = value;
    if (instance->Id() == nullptr)
        return;
    plugin->SetParameter(instance->Id(), index, value);
    CollectVisibilityEvents();
}

void LiveEffect::Reset(uint32_t index)
{
    if (index < params.size())
        Set(index, params[index].defaultValue);
}

void LiveEffect::ResetAll()
{
    for (const ParamInfo& param : params)
        Set(param.index, param.defaultValue);
}

void LiveEffect::CollectVisibilityEvents()
{
    std::vector<ffgl::ParamEventStruct> events;
    if (!plugin->GetParameterEvents(instance->Id(), &events).Succeeded())
        return;
    for (const ffgl::ParamEventStruct& event : events)
        if ((event.eventFlags & ffgl::FF_EVENT_FLAG_VISIBILITY) != 0 &&
            event.ParameterNumber < visible.size())
            visible[event.ParameterNumber] =
                plugin->GetParameterVisibility(instance->Id(), event.ParameterNumber).UInt() != 0;
}

bool LiveEffect::EnsureInstance(uint32_t width, uint32_t height)
{
    const EffectInstance::Start start = instance->Ensure(width, height);
    if (start == EffectInstance::Start::Refused)
    {
        problem = "the plug-in could not start an instance on this OpenGL context";
        return false;
    }
    if (start == EffectInstance::Start::Made)
    {
        // What the user set before there was an instance, then the visibility that results.
        for (const ParamInfo& param : params)
            plugin->SetParameter(instance->Id(), param.index, values[param.index]);
        CollectVisibilityEvents();
        for (const ParamInfo& param : params)
            visible[param.index] = plugin->GetParameterVisibility(instance->Id(), param.index).UInt() != 0;
        lastFrame = std::chrono::steady_clock::now();
    }
    return true;
}

bool LiveEffect::Draw(const ffgl::FFGLTextureStruct& input, uint32_t width, uint32_t height)
{
    if (!EnsureInstance(width, height))
        return false;
    const bool drawn = instance->Draw(input);
    FollowPhase();
    problem = drawn ? std::string() : "the plug-in refused to draw the frame";
    return drawn;
}

void LiveEffect::FollowPhase()
{
    const auto now = std::chrono::steady_clock::now();
    const double interval = std::chrono::duration<double>(now - lastFrame).count();
    lastFrame = now;
    if (animateIndex >= 0)
        phase = PhaseAfterInterval(phase, values[static_cast<size_t>(animateIndex)], interval);
}

std::optional<double> LiveEffect::SecondsForPhase() const
{
    if (animateIndex < 0 || phase == 0.0)
        return std::nullopt;
    const double animate = values[static_cast<size_t>(animateIndex)];
    if (animate == 0.0)
        return std::nullopt;
    return phase / (2.0 * animate);
}
} // namespace lumivale::tool::preview
