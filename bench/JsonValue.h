// A small JSON reader for the header of an ISF filter, which is all the bench reads of JSON: the whole
// grammar (objects, arrays, strings with their escapes, numbers, true, false, null), values kept as
// read. \u escapes outside ASCII become '?': the bench only compares names, which are ASCII.
#pragma once

#include <string>
#include <vector>

namespace lumivale::bench
{
struct JsonValue
{
    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object,
    };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;              // String
    std::vector<JsonValue> items;  // Array elements, or Object member values
    std::vector<std::string> keys; // Object member names, one per entry of items, in file order

    // The value of an object's member, or null when this is no object or has no such member.
    const JsonValue* Find(const std::string& key) const;
};

// Throws std::invalid_argument, naming the offset, when text is not one JSON value (with white space
// around it).
JsonValue ParseJson(const std::string& text);
} // namespace lumivale::bench
