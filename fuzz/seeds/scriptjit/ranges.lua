-- Positions of the string functions in hot loops, at and beyond the ends of the 32-bit range,
-- some from data so that one trace meets several kinds.
local s, t = "abc", {}
for i = 1, 300 do r = select('#', string.byte("abc", 2147483647, 2147483648)) end
for i = 1, 300 do local ok ok, r = pcall(string.byte, s, 2147483647, 2147483648) end
local starts = { 1, 2, -1, 0, 10, -10, 2147483647, -2147483648, 2^31, -2^31 - 1, 2^32 + 2, 1e300, 0.5 }
for i = 1, 300 do
    local a, b = starts[i % #starts + 1], starts[(i * 7) % #starts + 1]
    t[#t + 1] = s:sub(a, b) .. (s:find("b", a, true) or "") .. select('#', s:byte(a, b))
end
function Update(dt)
    local n = 0
    for i = 1, 100 do n = n + #s:sub(i, -i) + (s:byte(-i) or 0) + (s:find("c", i - 50) or 0) end
    return n
end
