-- Recursion through coroutine.wrap and coroutine.resume, and a __tostring that yields or nests.
local function wrapped() return coroutine.wrap(wrapped)() end
local function resumed() return coroutine.resume(coroutine.create(resumed)) end
local node = setmetatable({}, { __tostring = function() return "x" end })
local wrap = { __tostring = function(t) return "(" .. tostring(t.child) .. ")" end }
for i = 1, 300 do node = setmetatable({ child = node }, wrap) end
local yielding = setmetatable({}, { __tostring = function() return coroutine.yield("y") end })
function Update(dt)
    pcall(wrapped)
    resumed()
    Console.WriteLine(#tostring(node) .. "")
    local co = coroutine.wrap(function() return tostring(yielding) end)
    co() co("done")
    pcall(tostring, setmetatable({}, { __tostring = function(self) return tostring(self) end }))
end
