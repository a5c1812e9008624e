// What the host learns about the plug-in before it makes any instance, and the factory it uses.
#include "ModulePin.h"
#include "PluginVersion.h"
#include "TarvolkLumivale.h"

#include "ffgl/FFGLPluginInfo.h"

namespace
{
ffgl::FFResult CreateTarvolkLumivale(CFFGLPlugin** instance)
{
    *instance = new TarvolkLumivale(); // an allocation failure propagates; plugMain answers FF_FAIL
    return ffgl::FF_SUCCESS;
}

// Static initialisers of this unit run in order: first the pin, then the information record.
const bool modulePinned = lumivale::PinModule();

// FFGL API 2.1; the plug-in's own versions come from PluginVersion.h.
const CFFGLPluginInfo pluginInfo(CreateTarvolkLumivale, "QLMK", "Tarvolk Lumivale", 2, 1,
                                 lumivale::kRecordVersionMajor, lumivale::kRecordVersionMinor,
                                 ffgl::FF_EFFECT, "Professional real-time soft edge and feather effect.",
                                 lumivale::kAboutText);
} // namespace
