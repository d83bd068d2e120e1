-- A box-pushing puzzle played in turns. The level is a text file: # wall, $ box, . goal, @ the
-- player, * a box on a goal, + the player on a goal. An arrow key moves the player one cell and
-- pushes the box in front of it; Z takes the last move back. A move slides its pieces over
-- slideSeconds, and keys pressed meanwhile wait their turn. A box on every goal solves the level.
local Progress = require("resource.scripts.progress")

local slideSeconds = 0.12
local level = 1
local walls, goals, boxes = {}, {}, {} -- keyed by Cell(x, y); boxes holds the box's object
local player = { x = 0, y = 0 }
local width, height = 0, 0
local queue = {}   -- moves asked for and not yet played
local history = {} -- the moves played, for undo
local sliding = {} -- what the move being played moves: object, from and to
local slid = 1     -- how far that move has come, from 0 to 1
local moves = 0
local leaveIn -- seconds until the solved level goes back to the title
local movesText

local directions = {
    { key = INPUT_KEY.KEY_LEFT, dx = -1, dy = 0 },
    { key = INPUT_KEY.KEY_RIGHT, dx = 1, dy = 0 },
    { key = INPUT_KEY.KEY_UP, dx = 0, dy = -1 }, -- rows count down the screen
    { key = INPUT_KEY.KEY_DOWN, dx = 0, dy = 1 },
}

local function Cell(x, y)
    return y * 1000 + x
end

-- The world place of a cell: the level is centred on the camera, one unit to a cell.
local function Place(x, y)
    return Vector3.new(x - (width + 1) / 2, (height + 1) / 2 - y, 0)
end

local function NewPiece(name, texture, x, y, order, size)
    local piece = Factory:GetGameObject(Factory:CreateGameObject())
    piece.name = name
    local sprite = piece:GetComponentGraphics()
    sprite.textureName = texture
    sprite.sortingOrder = order
    piece.transform.localPosition = Place(x, y)
    piece.transform.localScale = Vector3.new(size, size, 1)
    return piece
end

local function Load()
    local file, failure = io.open(Progress.LevelPath(level))
    if not file then
        Console.WriteLine("[Puzzle] No level " .. level .. ": " .. failure)
        return
    end
    local rows = {}
    for line in file:lines() do
        table.insert(rows, line)
        width = math.max(width, #line)
    end
    file:close()
    height = #rows
    for y, line in ipairs(rows) do
        for x = 1, #line do
            local c = line:sub(x, x)
            if c == "#" then
                walls[Cell(x, y)] = NewPiece("Wall", "floor", x, y, 0, 1)
            end
            if c == "." or c == "*" or c == "+" then
                goals[Cell(x, y)] = NewPiece("Goal", "ball", x, y, 1, 0.4)
            end
            if c == "$" or c == "*" then
                boxes[Cell(x, y)] = NewPiece("Box", "box", x, y, 2, 0.9)
            end
            if c == "@" or c == "+" then
                player = { x = x, y = y, object = NewPiece("Player", "patroller", x, y, 3, 0.9) }
            end
        end
    end
end

local function Slide(object, fromX, fromY, toX, toY)
    table.insert(sliding, { object = object, from = Place(fromX, fromY), to = Place(toX, toY) })
    slid = 0
end

local function Solved()
    for cell in pairs(goals) do
        if not boxes[cell] then
            return false
        end
    end
    return true
end

-- Moves the player one cell, pushing a box; a move into a wall, or pushing a box into a wall or
-- another box, does nothing and is not kept.
local function Move(direction)
    local x, y = player.x + direction.dx, player.y + direction.dy
    if walls[Cell(x, y)] then
        return
    end
    local box = boxes[Cell(x, y)]
    if box then
        local toX, toY = x + direction.dx, y + direction.dy
        if walls[Cell(toX, toY)] or boxes[Cell(toX, toY)] then
            return
        end
        boxes[Cell(x, y)] = nil
        boxes[Cell(toX, toY)] = box
        Slide(box, x, y, toX, toY)
    end
    Slide(player.object, player.x, player.y, x, y)
    player.x, player.y = x, y
    table.insert(history, { direction = direction, pushed = box ~= nil })
    moves = moves + 1
end

-- Plays the last move backwards: the player steps back, and a box it pushed comes along.
local function Undo()
    local last = table.remove(history)
    if not last then
        return
    end
    local dx, dy = last.direction.dx, last.direction.dy
    local x, y = player.x - dx, player.y - dy
    if last.pushed then
        local box = boxes[Cell(player.x + dx, player.y + dy)]
        boxes[Cell(player.x + dx, player.y + dy)] = nil
        boxes[Cell(player.x, player.y)] = box
        Slide(box, player.x + dx, player.y + dy, player.x, player.y)
    end
    Slide(player.object, player.x, player.y, x, y)
    player.x, player.y = x, y
    moves = moves - 1
end

function Start()
    level = _G.Level or 1
    movesText = Factory:FindGameObjectByName("Moves"):GetComponentText()
    Load()
    Console.WriteLine("[Puzzle] Level " .. level)
end

-- Every key that went down since the last pass joins the queue, not just the first one found:
-- keys pressed within one pass come together, their order lost, and play in the table's order.
local function ReadKeys()
    for _, direction in ipairs(directions) do
        if Input:KeyTriggered(direction.key) then
            table.insert(queue, direction)
        end
    end
    if Input:KeyTriggered(INPUT_KEY.KEY_Z) then
        table.insert(queue, "undo")
    end
end

function Update(dt)
    ReadKeys()
    if slid < 1 then
        slid = math.min(slid + dt / slideSeconds, 1)
        for _, piece in ipairs(sliding) do
            piece.object.transform.localPosition = Vector3.Lerp(piece.from, piece.to, slid)
        end
        return
    end
    if leaveIn then
        leaveIn = leaveIn - dt
        if leaveIn <= 0 then
            leaveIn = math.huge
            SceneManager:ChangeScene("resource/scene/logo.scene")
        end
        return
    end
    local next = table.remove(queue, 1)
    if not next then
        return
    end
    sliding = {}
    if next == "undo" then
        Undo()
    else
        Move(next)
    end
    movesText:SetText("Moves: " .. moves)
    if Solved() then
        Console.WriteLine("[Puzzle] Solved level " .. level .. " in " .. moves .. " moves")
        Progress.Solve(level)
        queue = {}
        leaveIn = 1
    end
end
