#include "AtomicFile.h"

#include "PngImage.h"
#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace lumivale::tool
{
namespace
{
// Beside the target, so the rename never crosses file systems; the process id keeps two runs apart.
std::string TemporaryPathFor(const std::string& path)
{
    return path + "." + std::to_string(static_cast<long>(getpid())) + ".tmp";
}

void RenameOver(const std::string& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error)
    {
        const std::string reason = error.message();
        std::filesystem::remove(from, error);
        throw ToolError("cannot write " + to + ": " + reason);
    }
}
} // namespace

void WritePngFile(const std::string& path, const host::RgbaImage& image)
{
    const std::string temporary = TemporaryPathFor(path);
    std::string error;
    if (!host::WritePng(temporary, image, &error))
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw ToolError("cannot write " + path + ": " + error);
    }
    RenameOver(temporary, path);
}

AtomicFile::AtomicFile(const std::string& path) : path(path), temporaryPath(TemporaryPathFor(path))
{
    stream = std::fopen(temporaryPath.c_str(), "wb");
    if (stream == nullptr)
        throw ToolError("cannot write " + path + ": " + std::strerror(errno));
}

AtomicFile::~AtomicFile()
{
    if (stream != nullptr)
    {
        std::fclose(stream);
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
    }
}

void AtomicFile::Commit()
{
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    const int closeError = std::fclose(stream) == 0 ? 0 : errno;
    stream = nullptr;
    if (!flushed || closeError != 0)
    {
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
        throw ToolError("cannot write " + path + ": " + std::strerror(closeError != 0 ? closeError : EIO));
    }
    RenameOver(temporaryPath, path);
}
} // namespace lumivale::tool
