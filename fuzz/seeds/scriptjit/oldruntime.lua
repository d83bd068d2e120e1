-- Texts that crashed an older runtime's compiler: a format of many percent signs and a concat
-- metamethod, each in a loop hot enough to compile.
local fmt = ('%%'):rep(500); for i = 1, 300 do r = fmt:format() end
local t = setmetatable({}, {__concat = function(...) local _, o = ... return o end})
for i = 1, 300 do r = '' .. '' .. t end
