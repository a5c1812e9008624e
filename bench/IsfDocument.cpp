#include "IsfDocument.h"

#include "JsonValue.h"

#include <algorithm>
#include <stdexcept>

namespace lumivale::bench
{
namespace
{
std::vector<double> Numbers(const JsonValue* value)
{
    if (value == nullptr)
        return {};
    switch (value->kind)
    {
    case JsonValue::Kind::Number:
        return {value->number};
    case JsonValue::Kind::Bool:
        return {value->boolean ? 1.0 : 0.0};
    case JsonValue::Kind::Array:
    {
        std::vector<double> numbers;
        for (const JsonValue& item : value->items)
            numbers.push_back(item.kind == JsonValue::Kind::Number ? item.number : 0.0);
        return numbers;
    }
    default:
        return {};
    }
}

// PERSISTENT as hosts read it: true, a positive number, or a string such as "true" or "1".
bool IsPersistent(const JsonValue* flag)
{
    if (flag == nullptr)
        return false;
    switch (flag->kind)
    {
    case JsonValue::Kind::Bool:
        return flag->boolean;
    case JsonValue::Kind::Number:
        return flag->number > 0.0;
    case JsonValue::Kind::String:
        return flag->text == "true" || flag->text == "TRUE" || flag->text == "yes" || flag->text == "YES" ||
               flag->text == "1";
    default:
        return false;
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

std::vector<std::string> IsfDocument::ImageNames() const
{
    std::vector<std::string> names;
    for (const IsfInput& input : inputs)
        if (input.type == "image")
            names.push_back(input.name);
    names.insert(names.end(), persistentTargets.begin(), persistentTargets.end());
    names.insert(names.end(), temporaryTargets.begin(), temporaryTargets.end());
    return names;
}

IsfDocument ParseIsfDocument(const std::string& fsText)
{
    const size_t open = fsText.find("/*");
    const size_t close = fsText.find("*/");
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw std::invalid_argument("ISF: no /* JSON */ header");
    const JsonValue header = ParseJson(fsText.substr(open + 2, close - open - 2));

    IsfDocument document;
    const size_t lineEnd = fsText.find_first_of("\r\n", close);
    document.glsl = lineEnd == std::string::npos ? std::string() : fsText.substr(lineEnd + 1);

    if (const JsonValue* inputs = header.Find("INPUTS"); inputs != nullptr)
        for (const JsonValue& entry : inputs->items)
        {
            const JsonValue* name = entry.Find("NAME");
            const JsonValue* type = entry.Find("TYPE");
            if (name == nullptr || name->kind != JsonValue::Kind::String || type == nullptr)
                throw std::invalid_argument("ISF: an input without NAME or TYPE");
            static const char* const kConverted[] = {"float", "long",    "bool", "event",
                                                     "color", "point2D", "image"};
            if (std::find(std::begin(kConverted), std::end(kConverted), type->text) == std::end(kConverted))
                throw std::invalid_argument("ISF: input '" + name->text + "' has type '" + type->text +
                                            "', which the bench does not convert");
            document.inputs.push_back({name->text, type->text, Numbers(entry.Find("DEFAULT"))});
        }

    if (const JsonValue* passes = header.Find("PASSES"); passes != nullptr && !passes->items.empty())
    {
        document.passCount = static_cast<int>(passes->items.size());
        for (const JsonValue& pass : passes->items)
        {
            const JsonValue* target = pass.Find("TARGET");
            if (target == nullptr || target->kind != JsonValue::Kind::String || target->text.empty())
                continue;
            if (Contains(document.persistentTargets, target->text) ||
                Contains(document.temporaryTargets, target->text))
                continue;
            (IsPersistent(pass.Find("PERSISTENT")) ? document.persistentTargets : document.temporaryTargets)
                .push_back(target->text);
        }
    }
    return document;
}
} // namespace lumivale::bench
