-- The saved progress and the numbered level files, shared by the title and the puzzle through
-- require. A script cannot make a folder, so the game ships save/; nor can it list one, so the
-- levels are numbered files, counted by opening them in turn.
local Progress = {}
local savePath = "save/progress.txt"

function Progress.LevelPath(level)
    return "resource/levels/" .. level .. ".txt"
end

function Progress.LevelCount()
    local count = 0
    while true do
        local file = io.open(Progress.LevelPath(count + 1))
        if not file then
            return count
        end
        file:close()
        count = count + 1
    end
end

-- The highest level solved so far; 0 before the first.
function Progress.Solved()
    local file = io.open(savePath)
    if not file then
        return 0
    end
    local solved = tonumber(file:read("*l")) or 0
    file:close()
    return solved
end

function Progress.Solve(level)
    if level <= Progress.Solved() then
        return
    end
    local file, failure = io.open(savePath, "w")
    if not file then
        Console.WriteLine("[Progress] Not saved: " .. failure)
        return
    end
    file:write(level, "\n")
    file:close()
end

return Progress
