// Library calls in loops hot enough to compile give what the interpreter gives, with positions and
// exponents at and beyond the ends of the 32-bit range. Some loops take their arguments from a
// table, so that the machine code compiled for the first iterations meets the last ones.
#include "tests/scripting/luatestsupport.h"

#include <luajit.h>

namespace Vessin::Lua::Testing {
namespace {

struct CompiledLoopCase {
    const char* name;
    // Leaves its result in the global r.
    const char* text;
    // tostring(r) after the interpreter ran the text.
    const char* interpreted;
};

void PrintTo(const CompiledLoopCase& row, std::ostream* out)
{
    *out << row.name;
}

const CompiledLoopCase kCases[] = {
    {"ByteOfAConstantStringPastTheIntRange",
     "for i = 1, 300 do r = select('#', string.byte('abc', 2147483647, 2147483648)) end", "0"},
    {"ByteThroughAProtectedCall",
     "local s, ok = 'abc' "
     "for i = 1, 300 do ok, r = pcall(string.byte, s, 2147483647, 2147483648) end "
     "r = tostring(ok) .. ' ' .. tostring(r)",
     "true nil"},
    {"ByteBetweenBothEndsOfTheIntRange",
     "r = 0 for i = 1, 300 do "
     "local a, b, c = string.byte('abc', 2147483647, -2147483648) "
     "r = r + (a or 0) + (b or 0) + (c or 0) end",
     "0"},
    {"ByteEndCountedFromTheBackAfterEndsPastIt",
     "local s, e = 'abc', {} for i = 1, 300 do e[i] = i < 290 and 10 or -2 end "
     "r = 0 for i = 1, 300 do r = r + select('#', s:byte(1, e[i])) end",
     "889"},
    {"ByteStartPastTheIntRangeAfterStartsPastTheEnd",
     "local s, a = 'abc', {} for i = 1, 300 do a[i] = i < 290 and 10 or 2^31 end "
     "r = 0 for i = 1, 300 do r = r + select('#', s:byte(a[i], -1)) end",
     "33"},
    {"SubFromTheIntMinimumToIt",
     "local s, a, e = 'abc', {}, {} "
     "for i = 1, 300 do a[i] = i < 290 and 1 or -2147483648 e[i] = i < 290 and -1 or -2147483648 end "
     "r = 0 for i = 1, 300 do r = r + #s:sub(a[i], e[i]) end",
     "867"},
    {"SubPastTheEndToTheIntMinimum",
     "local s, a, e = 'abc', {}, {} "
     "for i = 1, 300 do a[i] = i < 290 and 1 or 10 e[i] = i < 290 and -1 or -2147483648 end "
     "r = 0 for i = 1, 300 do r = r + #s:sub(a[i], e[i]) end",
     "867"},
    {"SubStartPastTheIntRange",
     "local s, a = 'abc', {} for i = 1, 300 do a[i] = i < 290 and 10 or 2^31 end "
     "r = 0 for i = 1, 300 do r = r + #s:sub(a[i]) end",
     "33"},
    {"SubEndPastTheIntRange",
     "local s, e = 'abc', {} for i = 1, 300 do e[i] = i < 290 and 4 or 1e300 end "
     "r = 0 for i = 1, 300 do r = r + #s:sub(1, e[i]) end",
     "867"},
    {"FindFromTheIntMinimum",
     "local s, a = 'abc', {} for i = 1, 300 do a[i] = i < 290 and 10 or -2147483648 end "
     "r = 0 for i = 1, 300 do r = r + (s:find('b', a[i]) or 0) end",
     "22"},
    {"PlainFindFromPastTheIntRange",
     "local s, a = 'abc', {} for i = 1, 300 do a[i] = i < 290 and 10 or 2^31 end "
     "r = 0 for i = 1, 300 do r = r + (s:find('b', a[i], true) or 0) end",
     "22"},
    {"LdexpOfExponentsPastTheIntRange",
     "for i = 1, 300 do "
     "r = math.ldexp(1, 2147483648) .. ' ' .. math.ldexp(1, 2^32) .. ' ' .. math.ldexp(-1, 2^40) end",
     "inf inf -inf"},
    {"LdexpOfInfiniteAndUndefinedExponents",
     "local a, b, c for i = 1, 300 do "
     "a, b, c = math.ldexp(0, 1/0), math.ldexp(1/0, -1/0), math.ldexp(3, 0/0) end "
     "r = tostring(a ~= a) .. ' ' .. tostring(b ~= b) .. ' ' .. tostring(c ~= c)",
     "true true true"},
};

class CompiledLoopTest : public LuaTest, public ::testing::WithParamInterface<CompiledLoopCase> {};

TEST_P(CompiledLoopTest, GivesWhatTheInterpreterGives)
{
    const CompiledLoopCase& row = GetParam();
    lua.EnableHiddenCompiler();
    // The interpreter first, while there is no compiled code it could enter.
    luaJIT_setmode(L(), 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    Ok(row.text);
    EXPECT_EQ(String("tostring(r)"), row.interpreted) << "interpreted";
    luaJIT_setmode(L(), 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
    Ok(std::string("r = nil ") + row.text);
    EXPECT_EQ(String("tostring(r)"), row.interpreted) << "compiled";
}

std::string CaseName(const ::testing::TestParamInfo<CompiledLoopCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Library, CompiledLoopTest, ::testing::ValuesIn(kCases), CaseName);

} // namespace
} // namespace Vessin::Lua::Testing
