// The ISF filter's picture pass alone, and that pass on the path of the default settings, for
// bench/gpu-cost.sh. A host compiles every pass of a filter into one program and picks the pass with
// the PASSINDEX uniform; with PASSINDEX a constant the compiler drops the other passes, and with the
// mask's switches constants as well only the code the default settings run is left, like the
// plug-in's "mask:default" variant (MaskSpecialisation.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumivale::bench
{
// fragment (a converted filter) with "uniform int PASSINDEX;" replaced by
// "const int PASSINDEX = <passIndex>;". Throws std::invalid_argument unless it is declared once.
std::string FixPassIndex(const std::string& fragment, int passIndex);

// In the filter, the mask's switches are global variables that the filter's own code assigns. For
// each named one: its declaration "<type> <name>;" (a line of its own) becomes
// "const <type> <name> = <value>;" and every line that assigns it ("<name> = ...;", "<name> += ...;"
// and the like, one statement on its line) is deleted. Throws std::invalid_argument when a name is
// not declared exactly once, or an assignment does not end on its own line, so that a change of the
// filter cannot leave a switch a variable or the program broken without a word.
std::string FixGlobals(const std::string& fragment,
                       const std::vector<std::pair<std::string, std::string>>& constants);
} // namespace lumivale::bench
