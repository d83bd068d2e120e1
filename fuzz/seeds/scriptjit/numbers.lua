-- Numbers near the edges of what the compiler narrows and folds, in hot loops.
local edges = { 0, -0, 1, -1, 0.5, 2^31 - 1, 2^31, -2^31, -2^31 - 1, 2^32, 2^52, 2^53 + 1, 1e308, 1/0, -1/0, 0/0 }
local r = 0
for i = 1, 300 do
    local x, y = edges[i % #edges + 1], edges[(i * 5) % #edges + 1]
    r = math.ldexp(x, y) + math.floor(x) + math.fmod(x, 3) + x % 7 + (x * y) - math.max(x, y)
    r = tostring(r) .. string.rep("a", i % 3) .. math.ldexp(1, 2147483648) .. math.ldexp(0, 1/0)
end
function Update(dt)
    local acc = 0
    for i = -100, 100, 3 do acc = acc + math.abs(i) * 2^i % 5 + math.min(i, acc) end
    return acc
end
