// lumivale: the command-line face of the plug-in. Parses the command line, runs one subcommand, and
// turns every failure into one line on standard error and a non-zero exit code.
#include "BuiltPluginPath.h"
#include "CommandLine.h"
#include "Commands.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    using namespace lumivale::tool;
    // A reader that goes away (ffmpeg stopped) must give a write error with a message, not a silent
    // death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    try
    {
        ToolOptions options;
        int exitCode = 0;
        if (!ParseCommandLine(argc, argv, lumivale::host::BuiltPluginPath(), &options, &exitCode))
            return exitCode;
        switch (options.command)
        {
        case Command::Render:
            RunRender(options);
            break;
        case Command::Raw:
            RunRaw(options);
            break;
        case Command::Params:
            RunParams(options);
            break;
        case Command::Gallery:
            RunGallery(options);
            break;
        case Command::Preview:
#ifdef LUMIVALE_WITH_PREVIEW
            RunPreview(options);
#endif
            break;
        }
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "lumivale: error: %s\n", error.what());
        return 1;
    }
}
