#include "StbImage.h"

#include <climits>

// PNG stays with libpng (its gamma and 16-bit handling) and files are read by the caller. stb's own
// size limit stays far above ours, so that stbi_info reports a large size (which is refused below in
// our words) instead of failing as if the format were unknown.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_PNG
// Left out: formats whose stb_image 2.27 decoder the picture fuzzer (fuzz/FuzzImage.cpp) broke within
// minutes, and which users rarely have. Radiance HDR loops for ever on a run of zero length; a 16-bit
// PNM with short data is read past its buffer. PSD and PIC go with them: rare, and decoded by the
// same kind of code, unfuzzed until now.
#define STBI_NO_HDR
#define STBI_NO_PNM
#define STBI_NO_PSD
#define STBI_NO_PIC
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace lumivale::host
{
namespace
{
std::string FailureReason()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr ? reason : "the decoder gave no reason";
}
} // namespace

DecodeOutcome DecodeWithStb(const std::vector<uint8_t>& bytes, uint32_t largestSide, RgbaImage* image,
                            std::string* reason)
{
    if (bytes.size() > static_cast<size_t>(INT_MAX))
    {
        *reason = "the file is larger than 2 GB";
        return DecodeOutcome::Refused;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels))
    {
        *reason = FailureReason();
        // stb_image's words when no format's signature test matched.
        return *reason == "Image not of any known type, or corrupt" ? DecodeOutcome::UnknownFormat
                                                                    : DecodeOutcome::Damaged;
    }
    *reason = ImageSizeRefusal(static_cast<uint32_t>(width), static_cast<uint32_t>(height), largestSide);
    if (!reason->empty())
        return DecodeOutcome::Refused;
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (pixels == nullptr)
    {
        *reason = FailureReason();
        return DecodeOutcome::Damaged;
    }
    image->width = static_cast<uint32_t>(width);
    image->height = static_cast<uint32_t>(height);
    image->pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return DecodeOutcome::Decoded;
}
} // namespace lumivale::host
