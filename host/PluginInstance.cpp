#include "PluginInstance.h"

namespace lumivale::host
{
PluginInstance::PluginInstance(PluginHost& plugin, uint32_t width, uint32_t height) : plugin(plugin)
{
    Ensure(width, height);
}

PluginInstance::~PluginInstance()
{
    if (instance != nullptr)
        plugin.DeinstantiateGL(instance);
    output.Delete();
}

PluginInstance::Start PluginInstance::Ensure(uint32_t newWidth, uint32_t newHeight)
{
    const ffgl::FFGLViewportStruct viewport{0, 0, newWidth, newHeight};
    if (refused)
        return Start::Refused;
    if (instance != nullptr)
    {
        if (newWidth != width || newHeight != height)
            plugin.Resize(instance, &viewport);
        width = newWidth;
        height = newHeight;
        return Start::Live;
    }
    instance = plugin.InstantiateGL(&viewport);
    if (instance == nullptr)
    {
        refused = true;
        return Start::Refused;
    }
    width = newWidth;
    height = newHeight;
    return Start::Made;
}

PlugResult PluginInstance::Frame(const ffgl::FFGLTextureStruct& input, uint32_t hostFramebuffer)
{
    if (instance == nullptr)
        return PlugResult(UIntInput(ffgl::FF_FAIL, 0)); // as the plug-in answers a frame without one
    ffgl::FFGLTextureStruct inputStruct = input;
    ffgl::FFGLTextureStruct* inputs[] = {&inputStruct};
    ffgl::ProcessOpenGLStruct frame{1, inputs, hostFramebuffer};
    return plugin.ProcessOpenGL(instance, &frame);
}

bool PluginInstance::Draw(const ffgl::FFGLTextureStruct& input)
{
    if (instance == nullptr)
        return false;
    if (output.Width() != width || output.Height() != height)
    {
        output.Delete();
        output = RenderTarget::Create(width, height);
    }
    output.Bind();
    output.Clear(0.0f, 0.0f, 0.0f, 0.0f);
    return Frame(input, output.Framebuffer()).Succeeded();
}

PlugResult PluginInstance::Deinstantiate()
{
    if (instance == nullptr)
        return PlugResult(UIntInput(ffgl::FF_FAIL, 0)); // nothing to tell the plug-in
    void* made = instance;
    instance = nullptr;
    return plugin.DeinstantiateGL(made);
}
} // namespace lumivale::host
