// Keeps the plug-in mapped for the life of the process, however often the host frees it: hosts
// that unload and reload must not run our static initialisers twice or pull code from under a
// callback they still hold.
#pragma once

namespace lumivale
{
// Called once, from a static initialiser. The outcome is not examined.
bool PinModule();
} // namespace lumivale
