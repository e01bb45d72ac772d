// The styled layout, written out by hand: jsoncpp's own writers either escape every non-ASCII
// byte or put a nested object's opening brace on a line of its own.
#include "settings/styled_json.h"

namespace
{
void AppendQuoted(std::string& out, const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                out += "\\u00";
                out += digits[(c >> 4) & 0xF];
                out += digits[c & 0xF];
            }
            else
                out += c;
        }
    }
    out += '"';
}

void AppendValue(std::string& out, const Json::Value& value, const std::string& indent)
{
    switch (value.type())
    {
    case Json::nullValue: out += "null"; break;
    case Json::stringValue: AppendQuoted(out, value.asString()); break;
    case Json::objectValue:
    {
        if (value.empty())
        {
            out += "{}";
            break;
        }
        const std::string inner = indent + "   ";
        out += "{\n";
        const Json::Value::Members names = value.getMemberNames();  // in byte order of the names
        for (size_t i = 0; i < names.size(); ++i)
        {
            out += inner;
            AppendQuoted(out, names[i]);
            out += " : ";
            AppendValue(out, value[names[i]], inner);
            if (i + 1 < names.size())
                out += ',';
            out += '\n';
        }
        out += indent + "}";
        break;
    }
    default:  // integers and booleans; jsoncpp's own text for them is the styled one
        out += value.asString();
        break;
    }
}
}  // namespace

std::string StyledJsonText(const Json::Value& root)
{
    std::string out;
    AppendValue(out, root, std::string());
    out += '\n';
    return out;
}
