#include "MaskValues.h"

#include <algorithm>
#include <sstream>

namespace lumivale::isf
{
namespace
{
constexpr int kValuesPerTexel = 3; // red, green, blue; alpha stays 1

int ComponentsOf(const std::string& type)
{
    if (type == "vec2")
        return 2;
    if (type == "vec3")
        return 3;
    if (type == "vec4")
        return 4;
    if (type == "float" || type == "int")
        return 1;
    throw DialectError("mask value of type " + type + " cannot be packed");
}

const char* const kChannel = "rgb";
const char* const kComponent = "xyzw";

std::string TexelVariable(int texel)
{
    return "values" + std::to_string(texel);
}

// The GLSL that reads component `slot` of the stream back: "values3.g".
std::string SlotRead(int slot, int firstTexel)
{
    return TexelVariable(firstTexel + slot / kValuesPerTexel) + "." + kChannel[slot % kValuesPerTexel];
}
} // namespace

MaskValuesLayout LayOutMaskValues(const std::vector<MaskGlobal>& globals,
                                  const std::vector<std::string>& setPerFrame, const std::string& buffer,
                                  int firstTexel, int bufferWidth)
{
    if (bufferWidth <= 0 || (bufferWidth & (bufferWidth - 1)) != 0)
        throw DialectError("the mask values' buffer must be a power of two wide");

    struct Placement
    {
        const MaskGlobal* global;
        int firstSlot;
    };
    std::vector<Placement> placements;
    int slots = 0;
    for (const MaskGlobal& global : globals)
    {
        if (std::find(setPerFrame.begin(), setPerFrame.end(), global.name) != setPerFrame.end())
            continue;
        placements.push_back({&global, slots});
        slots += ComponentsOf(global.type);
    }

    MaskValuesLayout layout;
    layout.firstTexel = firstTexel;
    layout.texels = (slots + kValuesPerTexel - 1) / kValuesPerTexel;
    if (firstTexel + layout.texels > bufferWidth)
        throw DialectError("the mask's values do not fit into " + std::to_string(bufferWidth) + " texels");

    std::ostringstream pack, unpack;
    pack << "// Texel `texel` of the " << buffer << " buffer: three of the values the mask derived for this\n"
         << "// frame, and 1 in alpha.\n"
         << "vec4 packedMaskValues(int texel)\n{\n    vec4 values = vec4(0.0, 0.0, 0.0, 1.0);\n";
    unpack << "// The mask's values from the " << buffer << " buffer, as packedMaskValues left them.\n"
           << "void unpackMaskValues()\n{\n";
    for (int texel = firstTexel; texel < firstTexel + layout.texels; ++texel)
    {
        pack << "    if (texel == " << texel << ")\n    {\n";
        // A plain name as IMG_NORM_PIXEL's coordinate: some hosts' rewrites take nothing else.
        unpack << "    vec2 " << TexelVariable(texel) << "At = vec2(" << texel << ".5 / " << bufferWidth
               << ".0, 0.5);\n"
               << "    vec4 " << TexelVariable(texel) << " = IMG_NORM_PIXEL(" << buffer << ", "
               << TexelVariable(texel) << "At);\n";
        for (const Placement& p : placements)
        {
            const int components = ComponentsOf(p.global->type);
            for (int c = 0; c < components; ++c)
            {
                const int slot = p.firstSlot + c;
                if (firstTexel + slot / kValuesPerTexel != texel)
                    continue;
                std::string value = p.global->name;
                if (components > 1)
                    value += std::string(".") + kComponent[c];
                if (p.global->type == "int")
                    value = "float(" + value + ")";
                pack << "        values." << kChannel[slot % kValuesPerTexel] << " = " << value << ";\n";
            }
        }
        pack << "    }\n";
    }
    // One assignment per value, each on a line of its own.
    for (const Placement& p : placements)
    {
        const int components = ComponentsOf(p.global->type);
        std::string read;
        if (components == 1)
            read = SlotRead(p.firstSlot, firstTexel);
        else
        {
            read = p.global->type + "(";
            for (int c = 0; c < components; ++c)
                read += (c ? ", " : "") + SlotRead(p.firstSlot + c, firstTexel);
            read += ")";
        }
        // Whole numbers are stored exactly; rounding keeps a driver's tiny error out of int().
        if (p.global->type == "int")
            read = "int(floor(" + read + " + 0.5))";
        unpack << "    " << p.global->name << " = " << read << ";\n";
        layout.packed.push_back(p.global->name);
    }
    pack << "    return values;\n}\n";
    unpack << "}\n";
    layout.packGlsl = pack.str();
    layout.unpackGlsl = unpack.str();
    return layout;
}
} // namespace lumivale::isf
