#include "FFGLPluginInfo.h"

namespace
{
const CFFGLPluginInfo* currentInfo = nullptr;

// Copies up to `capacity` characters and zero-fills the rest: a full field has no terminator.
template <size_t capacity> void CopyFixedField(char (&field)[capacity], const char* text)
{
    size_t i = 0;
    for (; text != nullptr && i < capacity && text[i] != '\0'; ++i)
        field[i] = text[i];
    for (; i < capacity; ++i)
        field[i] = '\0';
}
} // namespace

CFFGLPluginInfo::CFFGLPluginInfo(FactoryFunction factory, const char* uniqueId, const char* name,
                                 uint32_t apiMajor, uint32_t apiMinor, uint32_t pluginMajor,
                                 uint32_t pluginMinor, uint32_t pluginType, const char* description,
                                 const char* about)
    : factory(factory), descriptionText(description ? description : ""), aboutText(about ? about : "")
{
    info.APIMajorVersion = apiMajor;
    info.APIMinorVersion = apiMinor;
    CopyFixedField(info.PluginUniqueID, uniqueId);
    CopyFixedField(info.PluginName, name);
    info.PluginType = pluginType;

    extendedInfo.PluginMajorVersion = pluginMajor;
    extendedInfo.PluginMinorVersion = pluginMinor;
    extendedInfo.Description = descriptionText.c_str();
    extendedInfo.About = aboutText.c_str();
    extendedInfo.FreeFrameExtendedDataSize = 0;
    extendedInfo.FreeFrameExtendedDataBlock = nullptr;

    currentInfo = this;
}

CFFGLPluginInfo::~CFFGLPluginInfo()
{
    if (currentInfo == this)
        currentInfo = nullptr;
}

const CFFGLPluginInfo* CFFGLPluginInfo::Current()
{
    return currentInfo;
}
