// Output files that appear whole or not at all: everything is written to a temporary file beside the
// target and renamed over it only once complete, so an error, a full disk or Ctrl-C never leaves a
// half-written picture or stream behind under the real name.
#pragma once

#include "RgbaImage.h"

#include <cstdio>
#include <string>

namespace lumivale::tool
{
// Writes image (straight RGBA, rows top-first) as a PNG. Throws ToolError on failure.
void WritePngFile(const std::string& path, const host::RgbaImage& image);

// A stream written to a temporary file; Commit() renames it to the real path, destruction without
// Commit() deletes it.
class AtomicFile
{
public:
    explicit AtomicFile(const std::string& path); // throws ToolError
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* Stream() const { return stream; }
    void Commit(); // throws ToolError

private:
    std::string path;
    std::string temporaryPath;
    std::FILE* stream = nullptr;
};
} // namespace lumivale::tool
