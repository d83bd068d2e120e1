-- The title's start button: it answers the pointer passing over it and a click. A pass of the
-- frame loop may take several fixed steps, each reporting the press and the release again, so the
-- button remembers whether it is down.
local down = false

function OnMouseEnter(object)
    Console.WriteLine("[Button] Pointer over Start")
end

function OnMouseExit(object)
    Console.WriteLine("[Button] Pointer left Start")
end

function OnMouseDown(object)
    if not down then
        down = true
        Console.WriteLine("[Button] Start pressed")
    end
end

function OnMouseUp(object)
    if down then
        down = false
        Console.WriteLine("[Button] Start clicked")
    end
end
