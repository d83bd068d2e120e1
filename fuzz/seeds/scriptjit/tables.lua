-- Tables, varargs, closures and metamethods in hot loops and calls.
local mt = { __index = function(t, k) return k * 2 end, __concat = function(a, b) return "c" end }
local function pack(...) return select('#', ...), { ... } end
local t = setmetatable({}, mt)
for i = 1, 300 do
    local n, p = pack(i, nil, t[i], unpack({ 1, 2, 3 }, 1, i % 4))
    t[i % 17] = p
    r = table.concat({ i, n, "x" }, ",") .. ("" .. t)
end
local fns = {}
for i = 1, 50 do fns[i] = function(x) return x + i end end
function Update(dt)
    local acc = 0
    for i = 1, 200 do acc = fns[i % 50 + 1](acc) % 1000 end
    for k, v in pairs(t) do acc = acc + (type(v) == "table" and #v or 0) end
    return acc
end
