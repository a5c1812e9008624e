// What the host learns about the plug-in before it makes any instance, and the factory it uses.
#include "ModulePin.h"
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

const CFFGLPluginInfo pluginInfo(CreateTarvolkLumivale, "QLMK", "Tarvolk Lumivale", 2, 1, 1, 1,
                                 ffgl::FF_EFFECT, "Professional real-time soft edge and feather effect.",
                                 "Tarvolk Lumivale v1.2.0");
} // namespace
