#include "JsonValue.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lumivale::bench
{
namespace
{
class Reader
{
public:
    explicit Reader(const std::string& text) : text(text) {}

    JsonValue Document()
    {
        JsonValue value = Value();
        SkipSpace();
        if (at != text.size())
            Fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::invalid_argument("JSON: " + what + " at offset " + std::to_string(at));
    }

    void SkipSpace()
    {
        while (at < text.size() && std::strchr(" \t\r\n", text[at]) != nullptr)
            ++at;
    }

    bool Take(char c)
    {
        SkipSpace();
        if (at < text.size() && text[at] == c)
        {
            ++at;
            return true;
        }
        return false;
    }

    void Expect(char c)
    {
        if (!Take(c))
            Fail(std::string("'") + c + "' expected");
    }

    bool TakeWord(const char* word)
    {
        const size_t length = std::strlen(word);
        if (text.compare(at, length, word) != 0)
            return false;
        at += length;
        return true;
    }

    JsonValue Value()
    {
        SkipSpace();
        if (at >= text.size())
            Fail("value expected");
        JsonValue value;
        const char c = text[at];
        if (c == '{')
            return Object();
        if (c == '[')
            return Array();
        if (c == '"')
        {
            value.kind = JsonValue::Kind::String;
            value.text = String();
        }
        else if (TakeWord("true") || TakeWord("false"))
        {
            value.kind = JsonValue::Kind::Bool;
            value.boolean = c == 't';
        }
        else if (TakeWord("null"))
            value.kind = JsonValue::Kind::Null;
        else
        {
            value.kind = JsonValue::Kind::Number;
            value.number = Number();
        }
        return value;
    }

    JsonValue Object()
    {
        JsonValue value;
        value.kind = JsonValue::Kind::Object;
        Expect('{');
        if (Take('}'))
            return value;
        do
        {
            SkipSpace();
            if (at >= text.size() || text[at] != '"')
                Fail("member name expected");
            value.keys.push_back(String());
            Expect(':');
            value.items.push_back(Value());
        } while (Take(','));
        Expect('}');
        return value;
    }

    JsonValue Array()
    {
        JsonValue value;
        value.kind = JsonValue::Kind::Array;
        Expect('[');
        if (Take(']'))
            return value;
        do
            value.items.push_back(Value());
        while (Take(','));
        Expect(']');
        return value;
    }

    // At the opening quote.
    std::string String()
    {
        std::string result;
        ++at;
        while (at < text.size() && text[at] != '"')
        {
            char c = text[at++];
            if (c == '\\')
            {
                if (at >= text.size())
                    break;
                const char escaped = text[at++];
                const char* from = "\"\\/bfnrt";
                const char* to = "\"\\/\b\f\n\r\t";
                const char* found = std::strchr(from, escaped);
                if (escaped == 'u')
                {
                    if (at + 4 > text.size())
                        Fail("short \\u escape");
                    const long code = std::strtol(text.substr(at, 4).c_str(), nullptr, 16);
                    at += 4;
                    c = code < 0x80 ? static_cast<char>(code) : '?';
                }
                else if (found != nullptr && escaped != '\0')
                    c = to[found - from];
                else
                    Fail("unknown escape");
            }
            result += c;
        }
        if (at >= text.size())
            Fail("unterminated string");
        ++at;
        return result;
    }

    double Number()
    {
        const char* begin = text.c_str() + at;
        char* end = nullptr;
        const double number = std::strtod(begin, &end);
        if (end == begin)
            Fail("value expected");
        at += static_cast<size_t>(end - begin);
        return number;
    }

    const std::string& text;
    size_t at = 0;
};
} // namespace

const JsonValue* JsonValue::Find(const std::string& key) const
{
    if (kind != Kind::Object)
        return nullptr;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return &items[i];
    return nullptr;
}

JsonValue ParseJson(const std::string& text)
{
    return Reader(text).Document();
}
} // namespace lumivale::bench
