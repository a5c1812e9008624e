#include "EffectInstance.h"

namespace lumivale::tool
{
EffectInstance::~EffectInstance()
{
    if (instance != nullptr)
        plugin.DeinstantiateGL(instance);
    output.Release();
}

EffectInstance::Start EffectInstance::Ensure(uint32_t newWidth, uint32_t newHeight)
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

bool EffectInstance::Draw(const ffgl::FFGLTextureStruct& input)
{
    if (instance == nullptr)
        return false;
    if (output.Width() != width || output.Height() != height)
    {
        output.Release();
        output = host::RenderTarget::Create(width, height);
    }
    output.Bind();
    output.Clear(0.0f, 0.0f, 0.0f, 0.0f);
    ffgl::FFGLTextureStruct inputStruct = input;
    ffgl::FFGLTextureStruct* inputs[] = {&inputStruct};
    ffgl::ProcessOpenGLStruct frame{1, inputs, output.Framebuffer()};
    return plugin.ProcessOpenGL(instance, &frame).Succeeded();
}
} // namespace lumivale::tool
