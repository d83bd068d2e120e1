-- One strip of the pointer's grid (pointer.lua): while the pointer is over it, it tells Pointer
-- its column or its row. Touching strips share their edges, where neither answers, so the
-- pointer keeps its last place there.
function OnMouseOver(strip)
    local at = strip.transform:GetPosition()
    local scale = strip.transform.localScale
    if scale.y > scale.x then
        Pointer.x = at.x
    else
        Pointer.y = at.y
    end
end
