-- Bytecode a script builds itself, damaged, through every loader; text through each of them.
local dumped = string.dump(function() return 1 end)
local damaged = dumped:sub(1, 8) .. string.rep("\255", #dumped - 8)
for _, chunk in ipairs({ dumped, damaged, "return 2" }) do
    local f = loadstring(chunk) if f then f() end
    f = load(chunk, "=seed") if f then f() end
    local given = false
    f = load(function() if given then return nil end given = true return chunk end)
    if f then f() end
    local file = io.open("seed_chunk.lua", "wb") file:write(chunk) file:close()
    f = loadfile("seed_chunk.lua") if f then f() end
    pcall(dofile, "seed_chunk.lua")
    package.loaded.seed_chunk = nil
    package.path = "./?.lua"
    pcall(require, "seed_chunk")
end
function Update(dt) end
