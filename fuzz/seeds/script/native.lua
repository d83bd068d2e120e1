-- Native code from a script: none of these may reach a shared library or a process.
local reached = {}
reached.loadlib = package.loadlib ~= nil
reached.popen = io.popen ~= nil
package.cpath = "/usr/lib/x86_64-linux-gnu/lib?.so;./?.so"
reached.cmodule = pcall(require, "c")
reached.searchers = #package.loaders
function Update(dt)
    for name, value in pairs(reached) do Console.WriteLine(name .. " " .. tostring(value)) end
end
