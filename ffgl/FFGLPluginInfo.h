// The plug-in information record (identity, versions, texts) and the factory that makes instances.
// One object per library, built by a static initialiser; the dispatcher finds it through Current().
#pragma once

#include "FFGLProtocol.h"

#include <string>

class CFFGLPlugin;

// Creates one instance on the heap and stores it through the out-parameter. May throw.
using FactoryFunction = ffgl::FFResult (*)(CFFGLPlugin** instance);

class CFFGLPluginInfo
{
public:
    CFFGLPluginInfo(FactoryFunction factory, const char* uniqueId, const char* name, uint32_t apiMajor,
                    uint32_t apiMinor, uint32_t pluginMajor, uint32_t pluginMinor, uint32_t pluginType,
                    const char* description, const char* about);
    ~CFFGLPluginInfo();
    CFFGLPluginInfo(const CFFGLPluginInfo&) = delete;
    CFFGLPluginInfo& operator=(const CFFGLPluginInfo&) = delete;

    const ffgl::PluginInfoStruct* GetPluginInfo() const { return &info; }
    const ffgl::PluginExtendedInfoStruct* GetPluginExtendedInfo() const { return &extendedInfo; }
    FactoryFunction GetFactory() const { return factory; }

    // The record registered by this library, or null when none was built.
    static const CFFGLPluginInfo* Current();

private:
    FactoryFunction factory;
    std::string descriptionText;
    std::string aboutText;
    ffgl::PluginInfoStruct info{};
    ffgl::PluginExtendedInfoStruct extendedInfo{};
};
