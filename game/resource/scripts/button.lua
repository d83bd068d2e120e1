-- The title's start button: it answers the pointer passing over it and a click.

function OnMouseEnter(object)
    Console.WriteLine("[Button] Pointer over Start")
end

function OnMouseExit(object)
    Console.WriteLine("[Button] Pointer left Start")
end

function OnMouseDown(object)
    Console.WriteLine("[Button] Start pressed")
end

function OnMouseUp(object)
    Console.WriteLine("[Button] Start clicked")
end
